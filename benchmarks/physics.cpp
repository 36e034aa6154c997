// A physics step of the world layer: 500 boxes dropped in layers while all of them are awake and
// once all sleep, a falling rag doll, piles of 20 and 50 rag dolls, and 50 rag dolls spinning at
// 1,000 radians a second, each beside an empty world's step. The rag dolls' baseline is the same
// dolls (bodies, joints, damping) made by the manager and stepped as plain Bullet steps them: its
// world's own stepSimulation with Bullet's default solver and none of the manager's bounds. Beside
// it stands the floor: the same plain world run with the solver the dolls need (the iterations,
// convergence and split-impulse threshold the manager's solver gives a doll's island, and the
// manager's error reduction) for as many Bullet steps a frame as the
// manager ran in the same frame of our run, each a plain stepSimulation of its share of the frame;
// what the manager costs over the floor is its own bookkeeping, and what the floor costs over
// plain Bullet is what the dolls' limits ask of Bullet. The same boxes in a plain Bullet world
// built without the manager are the baseline, measured in the same run, turn about with ours; each
// case prints our step's ratio to it. Figures are milliseconds per step of wall time, with the CPU
// time of the whole process (all its threads) beside them: the median of several rounds.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

#include "humanoid_skeleton.h"
#include "world/dynamic_body.h"
#include "world/new_physics_manager.h"
#include "world/new_physics_rag_doll.h"
#include "world/rag_doll_solver.h"

namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr int columns = 10;
constexpr int layers = 5;
constexpr int boxes = columns * columns * layers;
constexpr int stepLimit = 3600;
constexpr int rounds = 7;
// Steps timed a round once the boxes sleep, and of an empty world.
constexpr int asleepSteps = 300;
constexpr int emptySteps = 2000;

btTransform at(float x, float y, float z) {
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(x, y, z));
    return transform;
}

// Ten by ten boxes a layer, five layers; each lands on the one below.
template <class AddBox>
void dropBoxes(AddBox addBox) {
    for (int layer = 0; layer < layers; ++layer) {
        for (int row = 0; row < columns; ++row) {
            for (int column = 0; column < columns; ++column) {
                addBox(at((column - columns / 2) * 1.5f, 2.0f + layer * 1.2f, (row - columns / 2) * 1.5f));
            }
        }
    }
}

// The world through the physics manager, stepped as the program steps it.
class ManagedWorld {
public:
    ManagedWorld() { physics_->init(); }
    ~ManagedWorld() { physics_->destroyAll(); }
    void step() { physics_->step(frame); }
    btDiscreteDynamicsWorld& world() { return *physics_->getDynamicsWorld(); }
    NewPhysicsInterface& physics() { return *physics_; }
    void addBox(const btTransform& start) { addDynamicBody(world(), 1.0f, start, &boxShape_); }

private:
    btBoxShape boxShape_{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<NewPhysicsInterface> physics_ = std::make_unique<NewPhysicsManager>(nullptr);
};

// The same world, ground and boxes written against Bullet alone.
class PlainBulletWorld {
public:
    PlainBulletWorld()
        : broadphase_(btVector3(-10000, -10000, -10000), btVector3(10000, 10000, 10000), 16384),
          dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        ground_.setCollisionShape(&groundShape_);
        // Its top at 0.4, 20 deep, as the manager's.
        ground_.setWorldTransform(at(0.0f, 0.4f - 10.0f, 0.0f));
        ground_.setFriction(1.0f);
        ground_.setRestitution(0.1f);
        world_.addCollisionObject(&ground_, 2, -3);
    }
    ~PlainBulletWorld() {
        for (btRigidBody* body : bodies_) {
            world_.removeRigidBody(body);
            delete body->getMotionState();
            delete body;
        }
        world_.removeCollisionObject(&ground_);
    }
    void step() { world_.stepSimulation(frame, 5, frame); }
    btDiscreteDynamicsWorld& world() { return world_; }
    void addBox(const btTransform& start) {
        btVector3 inertia(0, 0, 0);
        boxShape_.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, new btDefaultMotionState(start), &boxShape_, inertia);
        bodies_.push_back(new btRigidBody(info));
        world_.addRigidBody(bodies_.back());
    }

private:
    btAxisSweep3 broadphase_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape groundShape_{btVector3(200.0f, 10.0f, 200.0f)};
    btCollisionObject ground_;
    btBoxShape boxShape_{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<btRigidBody*> bodies_;
};

int sleepingBodies(btDiscreteDynamicsWorld& world) {
    int sleeping = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* object = world.getCollisionObjectArray()[i];
        sleeping += btRigidBody::upcast(object) && object->getActivationState() == ISLAND_SLEEPING;
    }
    return sleeping;
}

template <class World>
std::unique_ptr<World> worldWithBoxes() {
    auto world = std::make_unique<World>();
    dropBoxes([&](const btTransform& start) { world->addBox(start); });
    return world;
}

// How many steps after the drop every box is still awake (the simulation repeats itself exactly).
template <class World>
int stepsAllAwake() {
    auto world = worldWithBoxes<World>();
    int steps = 0;
    while (steps < stepLimit) {
        world->step();
        if (sleepingBodies(world->world()) > 0) break;
        ++steps;
    }
    return steps;
}

// Milliseconds per step.
struct StepTime {
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

double wallNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of every thread of the process.
double cpuNowMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <class World>
StepTime timeSteps(World& world, int count) {
    const double wall = wallNowMs(), cpu = cpuNowMs();
    for (int i = 0; i < count; ++i) world.step();
    return {(wallNowMs() - wall) / count, (cpuNowMs() - cpu) / count};
}

StepTime median(std::vector<StepTime> samples) {
    auto middle = [&](auto field) {
        std::vector<double> values;
        for (const StepTime& sample : samples) values.push_back(sample.*field);
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    return {middle(&StepTime::wallMs), middle(&StepTime::cpuMs)};
}

// An empty world's step through the manager, for the line of every case.
StepTime emptyWorldStep() {
    ManagedWorld world;
    timeSteps(world, emptySteps);
    return timeSteps(world, emptySteps);
}

// Our figures beside plain Bullet's, the floor's (where there is one) and the empty world's, as
// counters and as one printed line.
void report(benchmark::State& state, const char* what, const StepTime& ours, const StepTime* bullet,
            const StepTime& empty, const StepTime* floor = nullptr) {
    state.counters["ms"] = ours.wallMs;
    state.counters["cpu_ms"] = ours.cpuMs;
    state.counters["empty_world_us"] = empty.wallMs * 1e3;
    std::printf("%s: %.3f ms per step (CPU %.3f ms)", what, ours.wallMs, ours.cpuMs);
    if (bullet) {
        const double ratio = ours.wallMs / bullet->wallMs, cpuRatio = ours.cpuMs / bullet->cpuMs;
        state.counters["bullet_ms"] = bullet->wallMs;
        state.counters["bullet_cpu_ms"] = bullet->cpuMs;
        state.counters["ratio"] = ratio;
        std::printf("; plain Bullet %.3f ms (CPU %.3f ms); ratio %.2f (CPU %.2f)", bullet->wallMs, bullet->cpuMs,
                    ratio, cpuRatio);
    }
    if (floor) {
        state.counters["floor_ms"] = floor->wallMs;
        state.counters["floor_ratio"] = ours.wallMs / floor->wallMs;
        std::printf("; floor %.3f ms (CPU %.3f ms), %.2f times plain Bullet (CPU %.2f); ours to the floor %.2f "
                    "(CPU %.2f)",
                    floor->wallMs, floor->cpuMs, bullet ? floor->wallMs / bullet->wallMs : 0.0,
                    bullet ? floor->cpuMs / bullet->cpuMs : 0.0, ours.wallMs / floor->wallMs,
                    ours.cpuMs / floor->cpuMs);
    }
    std::printf("; empty world %.2f us (CPU %.2f us); median of %d rounds\n", empty.wallMs * 1e3, empty.cpuMs * 1e3,
                rounds);
}

// The same window of the drop in both worlds, from the drop until a first box falls asleep.
void BM_BoxesAwakeStep(benchmark::State& state) {
    const int awakeSteps = std::min(stepsAllAwake<ManagedWorld>(), stepsAllAwake<PlainBulletWorld>());
    for (auto _ : state) {
        std::vector<StepTime> ours, bullet;
        for (int round = 0; round < rounds; ++round) {
            auto managed = worldWithBoxes<ManagedWorld>();
            ours.push_back(timeSteps(*managed, awakeSteps));
            managed.reset();
            auto plain = worldWithBoxes<PlainBulletWorld>();
            bullet.push_back(timeSteps(*plain, awakeSteps));
        }
        const StepTime oursMedian = median(ours), bulletMedian = median(bullet);
        report(state, "500 boxes awake", oursMedian, &bulletMedian, emptyWorldStep());
    }
    state.counters["awake_steps"] = awakeSteps;
}

template <class World>
std::unique_ptr<World> worldOfSleepingBoxes(int& steps) {
    auto world = worldWithBoxes<World>();
    for (steps = 0; steps < stepLimit && sleepingBodies(world->world()) < boxes; ++steps) world->step();
    return world;
}

void BM_BoxesAsleepStep(benchmark::State& state) {
    int managedSteps = 0, plainSteps = 0;
    auto managed = worldOfSleepingBoxes<ManagedWorld>(managedSteps);
    auto plain = worldOfSleepingBoxes<PlainBulletWorld>(plainSteps);
    if (managedSteps == stepLimit || plainSteps == stepLimit) {
        state.SkipWithError("the boxes never all fell asleep");
        return;
    }
    for (auto _ : state) {
        std::vector<StepTime> ours, bullet;
        for (int round = 0; round < rounds; ++round) {
            ours.push_back(timeSteps(*managed, asleepSteps));
            bullet.push_back(timeSteps(*plain, asleepSteps));
        }
        const StepTime oursMedian = median(ours), bulletMedian = median(bullet);
        report(state, "500 boxes asleep", oursMedian, &bulletMedian, emptyWorldStep());
    }
    state.counters["steps_to_sleep"] = managedSteps;
}

// How a world of rag dolls is stepped: by the manager, as plain Bullet steps the same bodies, or as
// plain Bullet with the solver and the Bullet steps a frame of the manager's run (the floor).
enum class Stepping { Managed, PlainBullet, Floor };

// The Bullet steps each frame of a managed run took, which the floor runs again frame by frame.
using TicksPerFrame = std::vector<int>;

// The mean of the Bullet steps a frame of a managed run took.
double meanTicks(const TicksPerFrame& ticks) {
    double sum = 0.0;
    for (const int t : ticks) sum += t;
    return ticks.empty() ? 0.0 : sum / static_cast<double>(ticks.size());
}

// Rag dolls of 35 capsules and 34 joints each, standing one above another 14 units apart from
// y 1 up, dropped together. A managed scene records the Bullet steps of each frame in `ticks`; a
// floor scene takes them from there (one step a frame past its end).
class RagDollScene {
public:
    RagDollScene(int count, Stepping stepping, TicksPerFrame* ticks = nullptr) : stepping_(stepping), ticks_(ticks) {
        skeletons_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            skeletons_.push_back(humanoidSkeleton(1.0f + 14.0f * static_cast<float>(i)));
            ragDolls_.push_back(world_.physics().createRagDoll(&skeletons_.back()));
        }
        if (stepping_ != Stepping::Managed) makePlain();
        // Plain Bullet's solver; the floor keeps the manager's, which solves each doll's island as
        // the doll needs, handed the islands one at a time.
        if (stepping_ == Stepping::PlainBullet) world().setConstraintSolver(&plainSolver_);
        if (stepping_ == Stepping::Floor) RagDollSolver::solveIslandsApart(world().getSolverInfo());
        if (stepping_ == Stepping::Managed && ticks_) {
            ticks_->clear();
            world().setInternalTickCallback(&RagDollScene::countTick, this, /*isPreTick=*/false);
        }
    }
    void step() {
        switch (stepping_) {
        case Stepping::Managed:
            if (ticks_) ticks_->push_back(0);
            world_.step();
            break;
        case Stepping::PlainBullet:
            world_.world().stepSimulation(frame, 5, frame);
            break;
        case Stepping::Floor: {
            const std::size_t at = frames_++;
            const int parts = ticks_ && at < ticks_->size() ? std::max((*ticks_)[at], 1) : 1;
            world().getSolverInfo().m_erp = btContactSolverInfo().m_erp / static_cast<btScalar>(parts);
            // No fixed step: each call is one Bullet step of the time given.
            for (int part = 0; part < parts; ++part) world().stepSimulation(frame / static_cast<btScalar>(parts), 0);
            break;
        }
        }
    }
    // Every body of every doll spinning about a tilted axis at that rate.
    void spin(float radiansPerSecond) {
        const btVector3 axis = btVector3(1.5f, 2.0f, 2.5f).normalized() * radiansPerSecond;
        for (NewPhysicsRagDoll* ragDoll : ragDolls_)
            for (int i = 0; i < ragDoll->bodies().size(); ++i) {
                ragDoll->bodies()[i]->activate(true);
                ragDoll->bodies()[i]->setAngularVelocity(axis);
            }
    }
    btDiscreteDynamicsWorld& world() { return world_.world(); }
    // The world's time a managed scene that records its Bullet steps has run: a frame of many
    // dolls awake drops some of its time.
    double simulatedSeconds() const { return simulated_; }

private:
    static void countTick(btDynamicsWorld* world, btScalar timeStep) {
        auto* scene = static_cast<RagDollScene*>(world->getWorldUserInfo());
        if (!scene->ticks_->empty()) ++scene->ticks_->back();
        scene->simulated_ += timeStep;
    }

    // Bullet's own solver settings, and no joint solved more often than the contacts; the manager's
    // bounds on the limbs (which plain Bullet does not have) taken off.
    void makePlain() {
        world().getSolverInfo() = btContactSolverInfo();
        auto& bounded = static_cast<BoundedDynamicsWorld&>(world());
        bounded.setSpeedRange(BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        for (NewPhysicsRagDoll* ragDoll : ragDolls_) {
            for (int i = 0; i < ragDoll->bodies().size(); ++i) bounded.removeLimb(ragDoll->bodies()[i]);
            for (int j = 0; j < ragDoll->joints().size(); ++j) ragDoll->joints()[j]->setOverrideNumSolverIterations(-1);
        }
    }

    Stepping stepping_;
    TicksPerFrame* ticks_;
    // Outlives the world, which holds it without owning it.
    btSequentialImpulseConstraintSolver plainSolver_;
    std::size_t frames_ = 0;
    double simulated_ = 0.0;
    std::vector<Skeleton> skeletons_;
    std::vector<NewPhysicsRagDoll*> ragDolls_;
    ManagedWorld world_;
};

// How many steps one rag doll falls and tumbles before it sleeps (at most a minute's).
int ragDollFallingSteps() {
    RagDollScene scene(1, Stepping::Managed);
    int steps = 0;
    while (steps < stepLimit) {
        scene.step();
        if (sleepingBodies(scene.world()) > 0) break;
        ++steps;
    }
    return steps;
}

// Steps from the drop until the rag doll sleeps, a new drop every round, ours, plain Bullet's and
// the floor's in turn; each of ours includes posing the skeleton. Every timed step is one of an
// awake rag doll.
void BM_RagDollStep(benchmark::State& state) {
    const int fallingSteps = ragDollFallingSteps();
    for (auto _ : state) {
        std::vector<StepTime> ours, bullet, floor;
        TicksPerFrame ticks;
        for (int round = 0; round < rounds; ++round) {
            RagDollScene managed(1, Stepping::Managed, &ticks);
            ours.push_back(timeSteps(managed, fallingSteps));
            RagDollScene plain(1, Stepping::PlainBullet);
            bullet.push_back(timeSteps(plain, fallingSteps));
            RagDollScene floored(1, Stepping::Floor, &ticks);
            floor.push_back(timeSteps(floored, fallingSteps));
        }
        const StepTime oursMedian = median(ours), bulletMedian = median(bullet), floorMedian = median(floor);
        report(state, "rag doll falling (goal: ratio at most 1.5)", oursMedian, &bulletMedian, emptyWorldStep(),
               &floorMedian);
        std::printf("  the falling doll's Bullet steps a frame (ours and the floor's): %.1f\n", meanTicks(ticks));
    }
    state.counters["steps_per_drop"] = fallingSteps;
}

// The wall and CPU time of each step, in milliseconds.
template <class Scene>
std::vector<StepTime> eachStep(Scene& scene, int count) {
    std::vector<StepTime> times;
    for (int i = 0; i < count; ++i) {
        const double wall = wallNowMs(), cpu = cpuNowMs();
        scene.step();
        times.push_back({wallNowMs() - wall, cpuNowMs() - cpu});
    }
    return times;
}

StepTime worstOf(const std::vector<StepTime>& times) {
    StepTime worst;
    for (const StepTime& time : times) {
        worst.wallMs = std::max(worst.wallMs, time.wallMs);
        worst.cpuMs = std::max(worst.cpuMs, time.cpuMs);
    }
    return worst;
}

StepTime lesser(const StepTime& a, const StepTime& b) {
    return {std::min(a.wallMs, b.wallMs), std::min(a.cpuMs, b.cpuMs)};
}

// Steps of a pile, and frames of the spinning dolls: a few when ZODERUD_BENCH_SMOKE is set (CI
// runs every benchmark once, under the sanitizers).
bool smoke() { return std::getenv("ZODERUD_BENCH_SMOKE") != nullptr; }
int pileLength() { return smoke() ? 3 : 600; }
int spinningFrames() { return smoke() ? 3 : 120; }

// The median and the worst of a pile's steps: the dolls fall onto one another and lie piled.
struct PileSteps {
    StepTime median;
    StepTime worst;
};

PileSteps pileSteps(int dolls, Stepping stepping, TicksPerFrame* ticks = nullptr, double* simulated = nullptr) {
    RagDollScene scene(dolls, stepping, ticks);
    const std::vector<StepTime> times = eachStep(scene, pileLength());
    if (simulated) *simulated = scene.simulatedSeconds();
    return {median(times), worstOf(times)};
}

// Ours, plain Bullet's and the floor's (over our run's Bullet steps) in turn.
struct PileRun {
    PileSteps ours;
    PileSteps bullet;
    PileSteps floor;
    double meanTicks = 0.0;
    double simulatedSeconds = 0.0;
};

PileRun pileRun(int dolls) {
    TicksPerFrame ticks;
    PileRun run;
    run.ours = pileSteps(dolls, Stepping::Managed, &ticks, &run.simulatedSeconds);
    run.bullet = pileSteps(dolls, Stepping::PlainBullet);
    run.floor = pileSteps(dolls, Stepping::Floor, &ticks);
    run.meanTicks = meanTicks(ticks);
    return run;
}

PileSteps lesser(const PileSteps& a, const PileSteps& b) {
    return {lesser(a.median, b.median), lesser(a.worst, b.worst)};
}

// A pile of that many dolls, ours, plain Bullet's and the floor's in turn, twice; the better of the
// two runs of each (a shared machine only ever slows a run).
PileSteps reportPile(benchmark::State& state, int dolls) {
    const PileRun first = pileRun(dolls);
    const PileRun second = pileRun(dolls);
    const PileSteps o = lesser(first.ours, second.ours);
    const PileSteps b = lesser(first.bullet, second.bullet);
    const PileSteps f = lesser(first.floor, second.floor);
    state.counters["median_ms"] = o.median.wallMs;
    state.counters["worst_ms"] = o.worst.wallMs;
    state.counters["bullet_median_ms"] = b.median.wallMs;
    state.counters["bullet_worst_ms"] = b.worst.wallMs;
    state.counters["floor_median_ms"] = f.median.wallMs;
    state.counters["floor_worst_ms"] = f.worst.wallMs;
    std::printf("pile of %d rag dolls (goal: ratios at most 2): median %.3f ms per step (CPU %.3f), worst %.3f ms "
                "(CPU %.3f); plain Bullet median %.3f ms (CPU %.3f), worst %.3f ms (CPU %.3f); ratio median %.2f "
                "(CPU %.2f), worst %.2f (CPU %.2f); %d steps\n",
                dolls, o.median.wallMs, o.median.cpuMs, o.worst.wallMs, o.worst.cpuMs, b.median.wallMs,
                b.median.cpuMs, b.worst.wallMs, b.worst.cpuMs, o.median.wallMs / b.median.wallMs,
                o.median.cpuMs / b.median.cpuMs, o.worst.wallMs / b.worst.wallMs, o.worst.cpuMs / b.worst.cpuMs,
                pileLength());
    std::printf("  our pile's frames ran %.2f and %.2f s of the world's time in the two runs, plain Bullet's %.2f s\n",
                first.simulatedSeconds, second.simulatedSeconds, pileLength() * static_cast<double>(frame));
    std::printf("  floor of the pile of %d (plain Bullet, the dolls' solver, our Bullet steps: %.1f and %.1f a frame "
                "in the two runs): median %.3f ms (CPU %.3f), worst %.3f ms (CPU %.3f); to plain Bullet median %.2f "
                "(CPU %.2f), worst %.2f (CPU %.2f); ours to the floor median %.2f (CPU %.2f), worst %.2f (CPU %.2f)\n",
                dolls, first.meanTicks, second.meanTicks, f.median.wallMs, f.median.cpuMs, f.worst.wallMs, f.worst.cpuMs,
                f.median.wallMs / b.median.wallMs, f.median.cpuMs / b.median.cpuMs, f.worst.wallMs / b.worst.wallMs,
                f.worst.cpuMs / b.worst.cpuMs, o.median.wallMs / f.median.wallMs, o.median.cpuMs / f.median.cpuMs,
                o.worst.wallMs / f.worst.wallMs, o.worst.cpuMs / f.worst.cpuMs);
    return o;
}

void BM_RagDollPile(benchmark::State& state) {
    for (auto _ : state) reportPile(state, static_cast<int>(state.range(0)));
}

// The frame of the most time among those given, and where it stands.
struct WorstFrame {
    StepTime time;
    std::size_t at = 0;
};

WorstFrame worstFrame(const std::vector<StepTime>& times) {
    WorstFrame worst;
    worst.time = worstOf(times);
    for (std::size_t i = 0; i < times.size(); ++i)
        if (times[i].wallMs == worst.time.wallMs) worst.at = i;
    return worst;
}

// A pile of 50 dolls made and stepped pileLength() frames, then every body of every doll set
// spinning at 1,000 radians a second: the time of each of the frames that follow. A managed scene
// records its Bullet steps a frame in `ticks`, a floor scene runs them again.
std::vector<StepTime> spinningFrameTimes(int dolls, Stepping stepping, TicksPerFrame& ticks) {
    RagDollScene scene(dolls, stepping, &ticks);
    for (int i = 0; i < pileLength(); ++i) scene.step();
    scene.spin(1000.0f);
    return eachStep(scene, spinningFrames());
}

// 50 dolls dropped and piled for 600 steps, then every body of every doll set spinning at 1,000
// radians a second: no frame of the next two seconds may take more than 4 times the pile's median.
// Beside it the floor over the same frames: plain Bullet with the dolls' solver and the Bullet
// steps of each frame of our run, what of the spinning frame the dolls' limits ask of Bullet.
void BM_RagDollsSpinning(benchmark::State& state) {
    constexpr int dolls = 50;
    for (auto _ : state) {
        const PileSteps pile = reportPile(state, dolls);
        TicksPerFrame ticks;
        const std::vector<StepTime> ours = spinningFrameTimes(dolls, Stepping::Managed, ticks);
        const std::vector<StepTime> floor = spinningFrameTimes(dolls, Stepping::Floor, ticks);
        const WorstFrame worst = worstFrame(ours);
        const WorstFrame floorWorst = worstFrame(floor);
        const TicksPerFrame spinning(ticks.end() - static_cast<long>(std::min(ours.size(), ticks.size())), ticks.end());
        state.counters["spinning_worst_ms"] = worst.time.wallMs;
        state.counters["spinning_floor_worst_ms"] = floorWorst.time.wallMs;
        std::printf("%d rag dolls spinning at 1,000 rad/s (goal: at most 4 times the pile's median): worst frame "
                    "%.3f ms of %d (CPU %.3f), %.2f times the pile's median frame (CPU %.2f); frame %zu after the "
                    "spin, %d Bullet steps\n",
                    dolls, worst.time.wallMs, spinningFrames(), worst.time.cpuMs, worst.time.wallMs / pile.median.wallMs,
                    worst.time.cpuMs / pile.median.cpuMs, worst.at,
                    worst.at < spinning.size() ? spinning[worst.at] : 0);
        std::printf("  floor of the spinning dolls (plain Bullet, the dolls' solver, our Bullet steps: %.1f a frame): "
                    "worst frame %.3f ms (CPU %.3f), %.2f times the pile's median frame (CPU %.2f); ours to the "
                    "floor, worst frames %.2f (CPU %.2f)\n",
                    meanTicks(spinning), floorWorst.time.wallMs, floorWorst.time.cpuMs,
                    floorWorst.time.wallMs / pile.median.wallMs, floorWorst.time.cpuMs / pile.median.cpuMs,
                    worst.time.wallMs / floorWorst.time.wallMs, worst.time.cpuMs / floorWorst.time.cpuMs);
    }
}

BENCHMARK(BM_BoxesAwakeStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxesAsleepStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RagDollStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RagDollPile)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RagDollsSpinning)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
