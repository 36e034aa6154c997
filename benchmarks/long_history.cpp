// A long campaign and a long note, through the real UI manager, each against its short twin in
// the same run:
// - the "Accounts" window of 100,000 transactions open and still (a pointer move over its rows,
//   the window manager's update and the hand-off; and the same with a drawn frame) against 1,000;
// - a frame of dragging its scroll bar (the pointer moved along the track, every frame a new
//   page of rows) at 100,000 against 1,000;
// - removing the older half of the rows of an open window at 100,000 against 10,000;
// - the Notes tab with a 10 MB note: the memory that showing it adds to the character loaded on
//   the Core tab, per byte of note, the update that shows it, and a drawn frame of it against one
//   of a short note (measured before and after it), still and with a letter typed; the frame typing a letter also in a note of a
//   few pages, and the floor of the typing ratio: the same frame in the short note plus the work
//   no layout spares a key in the long one, putting the letter into the box's text and into the
//   character's notes, timed in plain texts held as they hold them (around a gap).
// CPU is the process's over all threads; wall times are medians. ZODERUD_BENCH_SMOKE runs the
// same with a tenth of the rows and of the note.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/ui_context.h"
#include "offscreen_ui_bench.h"
#include "rules/character_sheet.h"
#include "rules/gap_text.h"
#include "rules/rules_catalogues.h"
#include "tracker/brav_config.h"
#include "tracker/sheet/bravui_notes_tab.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "tracker/sheet/bravui_transaction_history_window.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

namespace {

constexpr float frameTime = 1.0f / 60.0f;

bool smoke() { return std::getenv("ZODERUD_BENCH_SMOKE") != nullptr; }
// Whether a goal holds, as printed after it.
const char* verdict(bool holds) { return holds ? "holds" : "DOES NOT HOLD"; }
int scaled(int count) { return smoke() ? count / 10 : count; }

// Resident and peak resident memory of the process in MiB (/proc/self/status).
double statusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
    }
    return 0.0;
}
// Starts the peak over again from what the process holds now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
// The heap the process has in use (allocated and not freed), in MiB: what it keeps of freed
// memory does not count.
double heapInUseMiB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

RulesCatalogues& rules() {
    static std::unique_ptr<RulesCatalogues> loaded = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    return *loaded;
}

std::unique_ptr<CharacterSheet> makeCharacter() {
    RulesCatalogues& r = rules();
    auto character = std::make_unique<CharacterSheet>(nullptr, r.classes, r.proficiencies, r.equipment, r.spells);
    character->name = "Benchmark Hero";
    return character;
}

// One window manager over the bench's render interface; its widgets are gone when it is.
struct Screen {
    explicit Screen(OffscreenUIBench& bench) : bench(bench) {
        context.renderInterface = bench.renderInterface.get();
        context.updatePool = bench.pool.get();
        context.windowManager = windowManager.get();
    }
    ~Screen() {
        windowManager.reset();
        bench.uiFrame();
    }
    void move(float x, float y) {
        MouseEvent::Data event;
        event.type = MouseEvent::Move;
        event.x = x;
        event.y = y;
        windowManager->dispatchMouseMove(event);
    }
    void button(std::uint32_t type, float x, float y) {
        MouseEvent::Data event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.button = 0;
        windowManager->dispatchMouseButton(event);
    }
    // A still cycle: the poll's pointer move, the update, the hand-off, nothing drawn.
    void stillCycle(float x, float y) {
        move(x, y);
        windowManager->update(frameTime);
        bench.renderInterface->swapFrame();
        bench.frontEnd->processPendingObjects();
    }
    void frame() {
        windowManager->update(frameTime);
        bench.uiFrame();
    }

    OffscreenUIBench& bench;
    std::unique_ptr<WindowManager> windowManager = std::make_unique<WindowManager>(0);
    UIContext context;
};

struct Accounts {
    Accounts(OffscreenUIBench& bench, int transactions) : screen(bench) {
        Money amount;
        amount.silver = 3;
        for (int i = 0; i < transactions; ++i) character->wealth.earnMoney("Payment " + std::to_string(i), amount);
        open();
    }
    void open() {
        const float topLeft[2] = {-0.5f, 0.95f}, bottomRight[2] = {0.5f, -0.75f};
        window = new BRAVUITransactionHistoryWindow(0, &screen.context, screen.windowManager->getTheme("default_theme"),
                                                    topLeft, bottomRight, "Accounts - Transactions History", 1,
                                                    character.get());
        screen.windowManager->addWindow(window);
        for (int i = 0; i < 3; ++i) screen.frame();
    }
    void close() {
        screen.windowManager->removeWindow(window);
        screen.frame();
        window = nullptr;
    }
    // The middle of the list's rows.
    float rowsX() const { return (window->list->absTopLeft[0] + window->list->absBottomRight[0]) * 0.5f - 0.05f; }
    float rowsY() const { return (window->list->absTopLeft[1] + window->list->absBottomRight[1]) * 0.5f; }

    std::unique_ptr<CharacterSheet> character = makeCharacter();
    Screen screen;
    BRAVUITransactionHistoryWindow* window = nullptr;
};

struct AccountsFigures {
    FrameCost still;
    FrameCost drawn;
    FrameCost dragged;
    // The longest frame of the drag, wall milliseconds.
    double longestDragMs = 0.0;
};

AccountsFigures measureAccounts(OffscreenUIBench& bench, int transactions) {
    Accounts accounts(bench, transactions);
    AccountsFigures figures;
    const float x = accounts.rowsX(), y = accounts.rowsY();
    figures.still = measureFrames([&] { accounts.screen.stillCycle(x, y); });
    figures.drawn = measureFrames([&] {
        accounts.screen.move(x, y);
        accounts.screen.frame();
    });
    // Takes the slider and moves it a fortieth of the track each frame, down and back up.
    GameUIScrollBar* bar = accounts.window->list->scrollBar;
    const float barX = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
    float barY = (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f;
    accounts.screen.move(barX, barY);
    accounts.screen.button(MouseEvent::Press, barX, barY);
    accounts.screen.frame();
    const float top = barY, bottom = bar->absBottomRight[1];
    float step = (bottom - top) / 40.0f;
    const auto dragFrame = [&] {
        if ((step < 0.0f && barY + step < bottom) || (step > 0.0f && barY + step > top)) step = -step;
        barY += step;
        accounts.screen.move(barX, barY);
        accounts.screen.frame();
    };
    figures.dragged = measureFrames(dragFrame);
    for (int i = 0; i < framesMeasured(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        dragFrame();
        figures.longestDragMs = std::max(
            figures.longestDragMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    accounts.screen.button(MouseEvent::Release, barX, barY);
    accounts.screen.frame();
    return figures;
}

// CPU milliseconds of the update that removes the older half of the rows, fewest of a few.
double removeHalf(OffscreenUIBench& bench, int transactions) {
    Accounts accounts(bench, transactions);
    double fewest = 1.0e9;
    for (int round = 0; round < (smoke() ? 1 : 5); ++round) {
        if (round > 0) accounts.open();
        accounts.window->list->removeItems(0, transactions / 2 - 1);
        const double start = processCpuMs();
        accounts.screen.windowManager->update(frameTime);
        fewest = std::min(fewest, processCpuMs() - start);
        if (accounts.window->list->itemCount() != transactions - transactions / 2) std::abort();
        accounts.close();
    }
    return fewest;
}

// Paragraphs of prose separated by stored line breaks, to about that many bytes.
std::string longNote(std::size_t bytes) {
    const std::string paragraph =
        "The river ran high that spring, and the ferry at Dunmoor sat idle for a month while the reeve argued "
        "with the boatmen about the toll and the rope and whose fault the broken winch had been. We camped by "
        "the mill and traded stories with the miller's daughter, who knew every path through the fens.";
    std::string note;
    note.reserve(bytes + paragraph.size());
    for (int i = 0; note.size() < bytes; ++i) note += "Day " + std::to_string(i) + ". " + paragraph + "\\n";
    return note;
}

struct NotesFigures {
    double loadedMiB = 0.0;
    double shownMiB = 0.0;
    double peakMiB = 0.0;
    double heapLoadedMiB = 0.0;
    double heapShownMiB = 0.0;
    double showCpuMs = 0.0;
    FrameCost frame;
    FrameCost typing;
    // Where the letters were typed.
    std::size_t typedAt = 0;
};

NotesFigures measureNotes(OffscreenUIBench& bench, const std::string& note) {
    NotesFigures figures;
    BRAVConfig config(bench.pool.get(), "BRAV Zoderud");
    auto character = makeCharacter();
    character->notes = note;
    {
        Screen screen(bench);
        using Sheet = BRAVUITabbedFullCharacterSheet;
        auto* sheet = new Sheet(screen.windowManager->getTheme("default_theme"), &screen.context, 0, character.get(),
                                &config, &rules(), "characterSheetUI");
        screen.windowManager->addWindow(sheet);
        for (int i = 0; i < 3; ++i) screen.frame();
        figures.loadedMiB = statusMiB("VmRSS");
        figures.heapLoadedMiB = heapInUseMiB();
        resetPeak();
        const double start = processCpuMs();
        sheet->show(Sheet::NotesTab);
        screen.frame();
        figures.showCpuMs = processCpuMs() - start;
        figures.frame = measureFrames([&] { screen.frame(); });
        figures.shownMiB = statusMiB("VmRSS");
        figures.peakMiB = statusMiB("VmHWM");
        figures.heapShownMiB = heapInUseMiB();
        // Clicked into at the middle of the view, then a letter typed every frame.
        const GameUIScrollableTextBox* box = dynamic_cast<BRAVUINotesTab&>(*sheet->tabs[Sheet::NotesTab]).notesBox;
        const float x = (box->clipTopLeft[0] + box->clipBottomRight[0]) * 0.5f;
        const float y = (box->clipTopLeft[1] + box->clipBottomRight[1]) * 0.5f;
        screen.move(x, y);
        screen.button(MouseEvent::Press, x, y);
        screen.frame();
        screen.button(MouseEvent::Release, x, y);
        for (int i = 0; i < 3; ++i) screen.frame();
        if (!box->active) std::abort();
        figures.typedAt = static_cast<std::size_t>(box->cursorPosition);
        figures.typing = measureFrames([&] {
            KeyEvent::Data typed;
            typed.action = KeyEvent::Pressed;
            typed.scanCode = 0x1E;
            typed.character = 'a';
            screen.windowManager->dispatchKey(typed);
            screen.frame();
        });
    }
    return figures;
}

// CPU-ms per key of what typing a letter every frame at that index of the note must do however
// the box lays it out: the letter put into the box's text and into the character's notes, each
// held around a gap as they are (the first key makes the gap, as it does in the box).
double typedLettersCpuMs(const std::string& note, std::size_t at) {
    GapText boxText(note), notes(note);
    const int keys = framesMeasured();
    const double start = processCpuMs();
    for (int i = 0; i < keys; ++i) {
        const std::size_t index = at + static_cast<std::size_t>(i);
        boxText.insert(index, "a");
        notes.insert(index, boxText.view(index, index + 1));
    }
    const double perKey = (processCpuMs() - start) / keys;
    if (!(notes == boxText)) std::abort();
    return perKey;
}

void BM_LongHistoryAndNotes(benchmark::State& state) {
    OffscreenUIBench bench;
    if (!bench.ready()) {
        state.SkipWithError("no device");
        return;
    }
    const int fewRows = 1000, manyRows = scaled(100000), someRows = scaled(10000);
    for (auto _ : state) {
        // The notes first, while the process holds no memory freed by the long lists.
        // The short note before and after the long one, as the Accounts below: its frames are the
        // mean of the two, so that a load on the machine that comes or goes weighs on both sides.
        const std::string shortText = "Kept open for hours.";
        const NotesFigures shortBefore = measureNotes(bench, shortText);
        const std::size_t noteBytes = smoke() ? 1000000 : 10000000;
        const std::string note = longNote(noteBytes);
        const NotesFigures tenMB = measureNotes(bench, note);
        const NotesFigures shortAfter = measureNotes(bench, shortText);
        const auto meanCost = [](const FrameCost& a, const FrameCost& b) {
            return FrameCost{(a.wallMs + b.wallMs) * 0.5, (a.cpuMs + b.cpuMs) * 0.5};
        };
        NotesFigures shortNote;
        shortNote.frame = meanCost(shortBefore.frame, shortAfter.frame);
        shortNote.typing = meanCost(shortBefore.typing, shortAfter.typing);
        const NotesFigures fewPages = measureNotes(bench, longNote(20000));
        const double typedLetters = typedLettersCpuMs(note, tenMB.typedAt);
        // Both whole-process figures hold the GL driver's memory: what showing the tab added is read
        // per byte of the note.
        const double mebibyte = 1024.0 * 1024.0;
        const auto perNoteByte = [&](double addedMiB) { return addedMiB * mebibyte / double(noteBytes); };
        const double residentPerByte = perNoteByte(tenMB.shownMiB - tenMB.loadedMiB);
        std::printf("Notes tab with a %.1f MB note (already in the loaded character), showing the tab added per byte "
                    "of note: %.2f bytes resident (%.1f to %.1f MiB), %.2f at the peak (%.1f MiB), %.2f of heap in use "
                    "(%.1f to %.1f MiB); showing the tab took %.1f CPU-ms in one update and its frame (goal at most "
                    "50): %s\n",
                    noteBytes / 1.0e6, residentPerByte, tenMB.loadedMiB, tenMB.shownMiB,
                    perNoteByte(tenMB.peakMiB - tenMB.loadedMiB), tenMB.peakMiB,
                    perNoteByte(tenMB.heapShownMiB - tenMB.heapLoadedMiB), tenMB.heapLoadedMiB, tenMB.heapShownMiB,
                    tenMB.showCpuMs, verdict(tenMB.showCpuMs <= 50.0));
        std::printf("Notes tab, a drawn frame, CPU-ms: short note %.3f, %.1f MB note %.3f: ratio %.2f (goal at most 2); "
                    "wall ms %.3f and %.3f\n",
                    shortNote.frame.cpuMs, noteBytes / 1.0e6, tenMB.frame.cpuMs,
                    tenMB.frame.cpuMs / shortNote.frame.cpuMs, shortNote.frame.wallMs, tenMB.frame.wallMs);
        const double typingRatio = tenMB.typing.cpuMs / shortNote.typing.cpuMs;
        std::printf("Notes tab, a frame typing a letter in the middle of the view, CPU-ms: short note %.3f, %.1f MB "
                    "note %.3f: ratio %.2f (goal at most 1.5): %s; wall ms %.3f and %.3f\n",
                    shortNote.typing.cpuMs, noteBytes / 1.0e6, tenMB.typing.cpuMs, typingRatio,
                    verdict(typingRatio <= 1.5), shortNote.typing.wallMs, tenMB.typing.wallMs);
        std::printf("Notes tab, typing a letter: the same frame in a 20 KB note (pages of lines held and drawn) %.3f "
                    "CPU-ms, ratio %.2f; putting the letter into the box's text and the character's notes at 10 MB, "
                    "in plain texts held around a gap, %.4f CPU-ms: the floor of the 10 MB ratio is %.2f (goal at "
                    "most 1.5)\n",
                    fewPages.typing.cpuMs, fewPages.typing.cpuMs / shortNote.typing.cpuMs, typedLetters,
                    (shortNote.typing.cpuMs + typedLetters) / shortNote.typing.cpuMs);
        // The short case before and after the long one: the ratio is to their mean.
        const AccountsFigures fewBefore = measureAccounts(bench, fewRows);
        const AccountsFigures many = measureAccounts(bench, manyRows);
        const AccountsFigures fewAfter = measureAccounts(bench, fewRows);
        const auto mean = [](double a, double b) { return (a + b) * 0.5; };
        const double stillFew = mean(fewBefore.still.cpuMs, fewAfter.still.cpuMs);
        const double drawnFew = mean(fewBefore.drawn.cpuMs, fewAfter.drawn.cpuMs);
        const double draggedFew = mean(fewBefore.dragged.cpuMs, fewAfter.dragged.cpuMs);
        std::printf("Accounts open and still, CPU-microseconds per cycle (pointer move, update, hand-off): %d rows %.2f, "
                    "%d rows %.2f: ratio %.2f (goal at most 1.5)\n",
                    fewRows, stillFew * 1000.0, manyRows, many.still.cpuMs * 1000.0, many.still.cpuMs / stillFew);
        std::printf("Accounts, a drawn frame, CPU-ms: %d rows %.3f, %d rows %.3f: ratio %.2f; wall ms %.3f and %.3f\n",
                    fewRows, drawnFew, manyRows, many.drawn.cpuMs, many.drawn.cpuMs / drawnFew, fewBefore.drawn.wallMs,
                    many.drawn.wallMs);
        std::printf("Accounts, a frame dragging the scroll bar, CPU-ms: %d rows %.3f, %d rows %.3f: ratio %.2f (goal at "
                    "most 1.5); wall ms %.3f and %.3f, the longest of %d frames %.1f and %.1f\n",
                    fewRows, draggedFew, manyRows, many.dragged.cpuMs, many.dragged.cpuMs / draggedFew,
                    fewBefore.dragged.wallMs, many.dragged.wallMs, framesMeasured(), fewBefore.longestDragMs,
                    many.longestDragMs);

        const double removeSome = removeHalf(bench, someRows);
        const double removeMany = removeHalf(bench, manyRows);
        const double removeSomeAgain = removeHalf(bench, someRows);
        const double removeSomeMean = mean(removeSome, removeSomeAgain);
        std::printf("Removing the older half of the rows, CPU-ms: %d rows %.3f, %d rows %.3f: ratio %.2f for %.0f times "
                    "the rows (goal at most 12)\n",
                    someRows, removeSomeMean, manyRows, removeMany, removeMany / removeSomeMean,
                    double(manyRows) / someRows);

        state.counters["still_ratio"] = many.still.cpuMs / stillFew;
        state.counters["drag_ratio"] = many.dragged.cpuMs / draggedFew;
        state.counters["remove_half_ratio"] = removeMany / removeSomeMean;
        state.counters["notes_resident_per_note_byte"] = residentPerByte;
        state.counters["notes_frame_ratio"] = tenMB.frame.cpuMs / shortNote.frame.cpuMs;
        state.counters["notes_typing_ratio"] = tenMB.typing.cpuMs / shortNote.typing.cpuMs;
        state.counters["notes_show_cpu_ms"] = tenMB.showCpuMs;
    }
}

BENCHMARK(BM_LongHistoryAndNotes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
