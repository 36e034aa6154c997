// Time to save and load a well-stocked character and one with 100,000 payments (in turns with
// tinyxml2 alone on the same file: its parse against the load and against the load's floor (the
// history read bare), which goes first rotating and each from the same heap, once with fresh
// pages every run and once with freed memory kept in the process; its print and fsync against the
// save; with the ratios and the memory each load takes above what the program held before), and
// to read every rules catalogue of a small tree, of one ten times its size and of the shipped
// Data/ tree; and what stays resident after a long campaign's load and save with the program's
// heap settings, against a trim of the heap.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <tinyxml2.h>

#include "frame_cost.h"
#include "offscreen_ui_bench.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "rules/wealth.h"

namespace {

namespace fs = std::filesystem;

const std::string fixtureBase = std::string(ZODERUD_SOURCE_DIR) + "/tests/rules/data/catalogue_b/";

// A folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zoderud-bench-XXXXXX").string();
        path_ = std::string(::mkdtemp(pattern.data())) + "/";
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The fixture tree with every catalogue file written ten times under new ids. Each copy of a
// class gets its own copy of the class's folder (templates, abilities, subclasses), so the
// tree grows tenfold and no more.
void writeTenfoldTree(const std::string& target) {
    const fs::path classes = fs::path("Data") / "classes";
    for (const auto& entry : fs::recursive_directory_iterator(fixtureBase)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), fixtureBase);
        const bool isClassFile = relative.parent_path() == classes;
        const bool isInClassFolder = !isClassFile && relative.string().rfind(classes.string(), 0) == 0;
        const std::string text = readText(entry.path());
        for (int copy = 0; copy < 10; ++copy) {
            const std::string number = std::to_string(copy);
            std::string copied = text;
            replaceAll(copied, "id=\"", std::string("id=\"x").append(number));
            fs::path out = fs::path(target) / relative;
            if (copy > 0 && isInClassFolder) {
                // Data/classes/<class>/... becomes Data/classes/<class>_<copy>/...
                auto part = relative.begin();
                fs::path moved = *part++;
                moved /= *part++;
                moved /= part->string() + "_" + number;
                for (++part; part != relative.end(); ++part) moved /= *part;
                out = fs::path(target) / moved;
            } else if (copy > 0) {
                std::string fileName = out.stem().string();
                fileName.append("_").append(number).append(out.extension().string());
                out.replace_filename(fileName);
            }
            if (copy > 0 && isClassFile) {
                const std::string folder = "Data/classes/" + relative.stem().string() + "/";
                replaceAll(copied, folder, "Data/classes/" + relative.stem().string() + "_" + number + "/");
            }
            fs::create_directories(out.parent_path());
            std::ofstream(out, std::ios::binary) << copied;
        }
    }
}

std::unique_ptr<CharacterSheet> characterWithItems(const RulesCatalogues& rules, int count) {
    auto sheet = std::make_unique<CharacterSheet>(nullptr, rules.classes, rules.proficiencies, rules.equipment,
                                                  rules.spells);
    const char* ids[] = {"backpack", "torch", "rope", "long_sword", "rations", "cloak", "arrows", "sack"};
    BRAVCharacterEquipment* container = nullptr;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<BRAVCharacterEquipment>(nullptr, rules.equipment.findEquipment(ids[i % 8]));
        item->quantity = 1 + i % 5;
        if (i % 3 == 0) item->customName = "Item number " + std::to_string(i);
        BRAVCharacterEquipment* added = item.get();
        // Every fourth item goes into the last container, so the tree is nested.
        sheet->inventory.attachEquipment(std::move(item), i % 4 == 3 ? container : nullptr);
        if (added->isContainer()) container = added;
    }
    for (int i = 0; i < 20; ++i) sheet->addProficiency("craft", "domain " + std::to_string(i));
    return sheet;
}

void BM_SaveCharacterWith100Items(benchmark::State& state) {
    const auto rules = loadRulesCatalogues(fixtureBase);
    const auto sheet = characterWithItems(*rules, 100);
    ScratchFolder folder;
    const std::string path = folder.path() + "hero.xml";
    for (auto _ : state) {
        if (!sheet->save(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveCharacterWith100Items)->Unit(benchmark::kMillisecond);

void BM_LoadCharacterWith100Items(benchmark::State& state) {
    const auto rules = loadRulesCatalogues(fixtureBase);
    ScratchFolder folder;
    const std::string path = folder.path() + "hero.xml";
    characterWithItems(*rules, 100)->save(path);
    for (auto _ : state) {
        CharacterSheet sheet(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        if (!sheet.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(sheet.inventory.items.size());
    }
}
BENCHMARK(BM_LoadCharacterWith100Items)->Unit(benchmark::kMillisecond);

// Months of play: 100,000 payments of varied amounts and descriptions (a file of about 33 MB).
std::unique_ptr<CharacterSheet> characterWithPayments(const RulesCatalogues& rules, int count) {
    auto sheet = characterWithItems(rules, 100);
    const char* what[] = {"Ale and a bed at the Drowned Rat", "Sold a goblin's rusty sword", "Paid the ferryman",
                          "Reward from the reeve of Kell for the wolves", "Arrows, rope and three torches"};
    for (int i = 0; i < count; ++i) {
        Money amount;
        amount.gold = i % 37;
        amount.silver = i % 11;
        amount.copper = i % 7;
        sheet->wealth.history.push_back({std::string(what[i % 5]) + " (" + std::to_string(i) + ")",
                                         i % 3 == 0 ? amount : amount.negated()});
    }
    return sheet;
}

// Resident memory now and at its highest since the last reset (Linux), in bytes.
std::size_t statusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
    }
    return 0;
}

// The most memory one run of work takes above what the process held before it.
std::size_t peakBytesAbove(const std::function<void()>& work) {
    // What earlier runs freed goes back to the system first, so it is not counted as held.
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = statusBytes("VmRSS:");
    work();
    const std::size_t peak = statusBytes("VmHWM:");
    return peak > before ? peak - before : 0;
}

class PaymentsFile {
public:
    static PaymentsFile& get() {
        static PaymentsFile file;
        return file;
    }
    const RulesCatalogues& rules() const { return *rules_; }
    const CharacterSheet& sheet() const { return *sheet_; }
    const std::string& path() const { return path_; }
    double megabytes() const { return static_cast<double>(fs::file_size(path_)) / 1e6; }

private:
    PaymentsFile() : rules_(loadRulesCatalogues(fixtureBase)), sheet_(characterWithPayments(*rules_, 100000)) {
        path_ = folder_.path() + "payments.xml";
        if (!sheet_->save(path_)) std::abort();
    }
    ScratchFolder folder_;
    std::unique_ptr<RulesCatalogues> rules_;
    std::unique_ptr<CharacterSheet> sheet_;
    std::string path_;
};

// The most a long campaign's load may cost beside tinyxml2's parse, and its save beside
// tinyxml2's print and fsync (CPU time).
constexpr double fileGoal = 1.6;

// Runs of each measured in turns: 5, or 1 in CI's smoke run.
int turns() { return std::getenv("ZODERUD_BENCH_SMOKE") ? 1 : 5; }

// Turns whose first run rotates: 6, or 3 in CI's smoke run, so that each of two or three kinds
// goes first as often as the others.
int alternatingTurns() { return std::getenv("ZODERUD_BENCH_SMOKE") ? 3 : 6; }

// The heap a run starts from. Fresh: the allocator holds no freed memory (it goes back to the
// system before the run), so every page the run uses is touched anew. Kept: nothing freed goes
// back to the system by itself (no trim threshold, no blocks mapped apart) and the heap already
// holds more freed memory than the run takes, so the run builds its tree in pages already
// touched, as in a long session.
enum class HeapState { fresh, kept };

const char* heapStateName(HeapState heap) {
    return heap == HeapState::fresh ? "fresh pages every run" : "freed memory kept in the process";
}

// Puts the heap in the given state before a run (not timed). A kept heap is refilled each time,
// since the load gives its freed memory back to the system at its end.
void prepareHeap(HeapState heap, std::size_t keptBytes) {
    if (heap == HeapState::fresh) {
        ::malloc_trim(0);
        return;
    }
    char* block = static_cast<char*>(std::malloc(keptBytes));
    if (block == nullptr) std::abort();
    std::memset(block, 1, keptBytes);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Kinds of work on the same file, in turns whose first run rotates from kind to kind, each run
// started from the same heap state: per run, the median wall time and the median process CPU
// time of each.
template <std::size_t N>
std::array<FrameCost, N> measureRotating(const std::array<std::function<void()>, N>& kinds, HeapState heap,
                                         std::size_t keptBytes, int turns) {
    std::array<std::vector<double>, N> walls;
    std::array<std::vector<double>, N> cpu;
    for (int turn = 0; turn < turns; ++turn) {
        for (std::size_t i = 0; i < N; ++i) {
            const std::size_t kind = (static_cast<std::size_t>(turn) + i) % N;
            prepareHeap(heap, keptBytes);
            const double cpuStart = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            kinds[kind]();
            walls[kind].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpu[kind].push_back(processCpuMs() - cpuStart);
        }
    }
    std::array<FrameCost, N> costs;
    for (std::size_t kind = 0; kind < N; ++kind) {
        costs[kind].wallMs = median(std::move(walls[kind]));
        costs[kind].cpuMs = median(std::move(cpu[kind]));
    }
    return costs;
}

// The floor under the load: the same file read bare. tinyxml2 reads it, each payment's
// description and five coins go into a reserved history of the record's own kind (the other
// sections, a few kilobytes, are left unread), and the freed memory goes back to the system as
// the load's does. What the load does beyond this is what guards it: the bytes counted before
// the parse, the tree's bounds, each text decoded on its own, every number checked and what a
// save would drop noted. Returns the payments read.
std::size_t bareLoad(const std::string& path) {
    std::vector<Transaction> history;
    {
        tinyxml2::XMLDocument document;
        if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return 0;
        const tinyxml2::XMLElement* root = document.RootElement();
        const tinyxml2::XMLElement* loot = root ? root->FirstChildElement("Loot") : nullptr;
        const tinyxml2::XMLElement* payments = loot ? loot->FirstChildElement("TransactionHistory") : nullptr;
        if (payments == nullptr) return 0;
        std::size_t count = 0;
        for (auto* p = payments->FirstChildElement("Transaction"); p; p = p->NextSiblingElement("Transaction")) ++count;
        history.reserve(count);
        for (auto* p = payments->FirstChildElement("Transaction"); p; p = p->NextSiblingElement("Transaction")) {
            Transaction& payment = history.emplace_back();
            if (const char* description = p->Attribute("description")) payment.description = description;
            const tinyxml2::XMLElement* amount = p->FirstChildElement("Amount");
            for (auto* coin = amount ? amount->FirstChildElement() : nullptr; coin; coin = coin->NextSiblingElement()) {
                const char* value = coin->Attribute("value");
                const std::int32_t number = value ? static_cast<std::int32_t>(std::strtol(value, nullptr, 10)) : 0;
                switch (coin->Name()[0]) {
                case 'P': payment.amount.platinum = number; break;
                case 'G': payment.amount.gold = number; break;
                case 'E': payment.amount.electrum = number; break;
                case 'S': payment.amount.silver = number; break;
                case 'C': payment.amount.copper = number; break;
                default: break;
                }
            }
        }
    }
    const std::size_t read = history.size();
    history = {};
    ::malloc_trim(0);
    return read;
}

// Loading the character against tinyxml2 parsing the same file alone and against the floor, in
// turns from the same heap state, with (from a fresh heap) the memory each takes at its peak.
void loadAgainstParseIn(benchmark::State& state, HeapState heap) {
    const PaymentsFile& file = PaymentsFile::get();
    const RulesCatalogues& rules = file.rules();
    const auto load = [&] {
        CharacterSheet sheet(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
        if (!sheet.load(file.path())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(sheet.wealth.history.size());
    };
    const auto parse = [&] {
        tinyxml2::XMLDocument document;
        if (document.LoadFile(file.path().c_str()) != tinyxml2::XML_SUCCESS) state.SkipWithError("parse failed");
    };
    const auto bare = [&] {
        if (bareLoad(file.path()) != file.sheet().wealth.history.size()) state.SkipWithError("bare load failed");
    };
    // More than any run takes at its peak (the load about 6 bytes a byte of the file).
    const auto keptBytes = static_cast<std::size_t>(file.megabytes() * 1e6 * 8);
    for (auto _ : state) {
        const auto [loaded, parsed, floor] =
            measureRotating<3>({load, parse, bare}, heap, keptBytes, alternatingTurns());
        countFrameCost(state, "load", loaded);
        countFrameCost(state, "tinyxml2_parse", parsed);
        countFrameCost(state, "floor", floor);
        std::printf("100,000 payments (%.1f MB), %s: load %.0f ms wall, %.0f ms CPU; tinyxml2's parse of the same "
                    "file %.0f ms wall, %.0f ms CPU; ratio %.2f CPU, %.2f wall (median of %d in turns, the first "
                    "rotating); goal CPU ratio within %.1f: %s; the floor (the history read bare) %.0f ms CPU, "
                    "%.2f times the parse, the load %.2f times the floor\n",
                    file.megabytes(), heapStateName(heap), loaded.wallMs, loaded.cpuMs, parsed.wallMs, parsed.cpuMs,
                    loaded.cpuMs / parsed.cpuMs, loaded.wallMs / parsed.wallMs, alternatingTurns(), fileGoal,
                    loaded.cpuMs / parsed.cpuMs <= fileGoal ? "met" : "NOT met", floor.cpuMs,
                    floor.cpuMs / parsed.cpuMs, loaded.cpuMs / floor.cpuMs);
    }
    state.counters["file_MB"] = file.megabytes();
    if (heap == HeapState::kept) return;
    const double peak = static_cast<double>(peakBytesAbove(load));
    const double parsePeak = static_cast<double>(peakBytesAbove(parse));
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file_byte"] = peak / (file.megabytes() * 1e6);
    state.counters["tinyxml2_peak_MB"] = parsePeak / 1e6;
}

void BM_LoadCharacterWith100000Payments(benchmark::State& state) { loadAgainstParseIn(state, HeapState::fresh); }
BENCHMARK(BM_LoadCharacterWith100000Payments)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Saving the character against tinyxml2 printing the loaded file's tree to disk followed by one
// fsync (the floor of any save of that document), in turns.
void BM_SaveCharacterWith100000Payments(benchmark::State& state) {
    const PaymentsFile& file = PaymentsFile::get();
    ScratchFolder folder;
    const std::string path = folder.path() + "saved.xml";
    const std::string printedPath = folder.path() + "printed.xml";
    CharacterSheet& sheet = const_cast<CharacterSheet&>(file.sheet());
    tinyxml2::XMLDocument document;
    document.LoadFile(file.path().c_str());
    const auto save = [&] {
        if (!sheet.save(path)) state.SkipWithError("save failed");
    };
    const auto print = [&] {
        FILE* out = std::fopen(printedPath.c_str(), "w");
        if (document.SaveFile(out) != tinyxml2::XML_SUCCESS) state.SkipWithError("print failed");
        std::fflush(out);
        ::fsync(::fileno(out));
        std::fclose(out);
    };
    for (auto _ : state) {
        const auto [saved, printed] = measureInTurns<2>({save, print}, turns(), 1);
        countFrameCost(state, "save", saved);
        countFrameCost(state, "tinyxml2_print_fsync", printed);
        std::printf("100,000 payments: save %.0f ms wall, %.0f ms CPU; tinyxml2's print of the same tree and fsync "
                    "%.0f ms wall, %.0f ms CPU; ratio %.2f CPU, %.2f wall (median of %d in turns); goal CPU ratio "
                    "within %.1f: %s\n",
                    saved.wallMs, saved.cpuMs, printed.wallMs, printed.cpuMs, saved.cpuMs / printed.cpuMs,
                    saved.wallMs / printed.wallMs, turns(), fileGoal,
                    saved.cpuMs / printed.cpuMs <= fileGoal ? "met" : "NOT met");
    }
    const double peak = static_cast<double>(peakBytesAbove(save));
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_SaveCharacterWith100000Payments)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A hostile file of a million tiny items: refused, or read within the memory bound.
void BM_LoadMillionTinyItems(benchmark::State& state) {
    const RulesCatalogues& rules = PaymentsFile::get().rules();
    ScratchFolder folder;
    const std::string path = folder.path() + "items.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<CharacterSheet><Inventory>";
        for (int i = 0; i < 1000000; ++i) out << "<Equipment id=\"torch\"/>";
        out << "</Inventory></CharacterSheet>";
    }
    const double megabytes = static_cast<double>(fs::file_size(path)) / 1e6;
    bool loaded = false;
    const auto load = [&] {
        CharacterSheet sheet(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
        loaded = sheet.load(path);
    };
    for (auto _ : state) load();
    const double peak = static_cast<double>(peakBytesAbove(load));
    state.counters["file_MB"] = megabytes;
    state.counters["loaded"] = loaded ? 1 : 0;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file_byte"] = peak / (megabytes * 1e6);
}
BENCHMARK(BM_LoadMillionTinyItems)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_LoadFixtureCatalogues(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadRulesCatalogues(fixtureBase));
}
BENCHMARK(BM_LoadFixtureCatalogues)->Unit(benchmark::kMillisecond);

void BM_LoadTenfoldCatalogues(benchmark::State& state) {
    ScratchFolder folder;
    writeTenfoldTree(folder.path());
    for (auto _ : state) {
        const auto rules = loadRulesCatalogues(folder.path());
        if (rules->classes.classes().size() != 30) state.SkipWithError("the tenfold tree did not load");
    }
}
BENCHMARK(BM_LoadTenfoldCatalogues)->Unit(benchmark::kMillisecond);

void BM_LoadShippedCatalogues(benchmark::State& state) {
    const std::string base = std::string(ZODERUD_SOURCE_DIR) + "/";
    if (!fs::is_directory(base + "Data/classes")) {
        state.SkipWithError("no shipped Data/classes");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(loadRulesCatalogues(base));
}
BENCHMARK(BM_LoadShippedCatalogues)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A character whose biography holds `attributes` attributes on elements of 200 each (one name
// of each to be converted from UTF-8), or, as the baseline of the same run, the same number of
// bytes in one long value: the load must grow with the count as with the bytes.
std::string writeAttributeFile(const std::string& folder, int attributes, bool asAttributes) {
    std::string body;
    for (int i = 0; i < attributes; i += 200) {
        body += "<Extra caf\xC3\xA9=\"1\"";
        for (int j = 1; j < 200; ++j) body += " a" + std::to_string(j) + "=\"x\"";
        body += "/>\n";
    }
    if (!asAttributes) body = "<Notes value=\"" + std::string(body.size(), 'n') + "\"/>\n";
    const std::string path = folder + (asAttributes ? "attributes.xml" : "plain.xml");
    std::ofstream(path, std::ios::binary) << "<CharacterSheet><Biographical>\n" << body << "</Biographical></CharacterSheet>\n";
    return path;
}

void loadAttributeFile(benchmark::State& state, bool asAttributes) {
    const RulesCatalogues& rules = PaymentsFile::get().rules();
    ScratchFolder folder;
    const auto attributes = static_cast<int>(state.range(0));
    const std::string path = writeAttributeFile(folder.path(), attributes, asAttributes);
    for (auto _ : state) {
        CharacterSheet sheet(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
        if (!sheet.load(path)) state.SkipWithError("load failed");
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["attributes"] = attributes;
    // Steady across the three sizes when the load grows linearly.
    state.counters["attributes_per_s"] = benchmark::Counter(attributes, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadCharacterWithManyAttributes(benchmark::State& state) { loadAttributeFile(state, true); }
BENCHMARK(BM_LoadCharacterWithManyAttributes)
    ->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
void BM_LoadCharacterOfTheSameSizeInOneValue(benchmark::State& state) { loadAttributeFile(state, false); }
BENCHMARK(BM_LoadCharacterOfTheSameSizeInOneValue)
    ->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// With the program's heap settings (set by the GL device: freed memory kept for the software
// driver's per-frame allocations), the process's resident memory after loading the 100,000-payment
// character and after saving it, each against the same right after one more trim of the heap: a
// ratio near 1 when the load and the save gave their freed memory back themselves. Last in the
// file, since the settings hold for the rest of the process.
void BM_HeapGivenBackAfterLoadAndSave(benchmark::State& state) {
    const PaymentsFile& file = PaymentsFile::get();
    const RulesCatalogues& rules = file.rules();
    OffscreenUIBench device;
    if (!device.ready()) {
        state.SkipWithError("no device");
        return;
    }
    ScratchFolder folder;
    const std::string path = folder.path() + "saved.xml";
    // Resident memory now and once the heap is trimmed, in MB.
    const auto residentAndTrimmed = [] {
        const double now = static_cast<double>(statusBytes("VmRSS:")) / 1e6;
        ::malloc_trim(0);
        return std::pair{now, static_cast<double>(statusBytes("VmRSS:")) / 1e6};
    };
    for (auto _ : state) {
        CharacterSheet sheet(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
        if (!sheet.load(file.path())) state.SkipWithError("load failed");
        const auto [loaded, loadedTrimmed] = residentAndTrimmed();
        if (!sheet.save(path)) state.SkipWithError("save failed");
        const auto [saved, savedTrimmed] = residentAndTrimmed();
        state.counters["after_load_MB"] = loaded;
        state.counters["after_load_trimmed_MB"] = loadedTrimmed;
        state.counters["after_save_MB"] = saved;
        state.counters["after_save_trimmed_MB"] = savedTrimmed;
        std::printf("100,000 payments, resident with the program's heap settings: after the load %.0f MB, trimmed "
                    "again %.0f MB: ratio %.2f; after the save %.0f MB, trimmed again %.0f MB: ratio %.2f (goal at "
                    "most 1.2 each)\n",
                    loaded, loadedTrimmed, loaded / loadedTrimmed, saved, savedTrimmed, saved / savedTrimmed);
    }
}
BENCHMARK(BM_HeapGivenBackAfterLoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

namespace {

// The load against tinyxml2's parse again, with freed memory kept in the process. Last in the
// file, since the heap settings hold for the rest of the process.
void BM_LoadCharacterWith100000PaymentsInKeptMemory(benchmark::State& state) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    loadAgainstParseIn(state, HeapState::kept);
}
BENCHMARK(BM_LoadCharacterWith100000PaymentsInKeptMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
