#include "soak/soak_session.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rules/character_class.h"
#include "rules/character_equipment.h"
#include "rules/character_sheet.h"
#include "rules/class_template_catalogue.h"
#include "rules/rules_catalogues.h"
#include "rules/spell_catalogue.h"
#include "tracker/brav_config.h"
#include "ui/game_ui_standard_element.h"
#include "ui/window_manager.h"

namespace {

UIHarness::Options harnessOptions() {
    UIHarness::Options options;
    // The state makes its own tool tip.
    options.toolTip = false;
    return options;
}

} // namespace

SoakSession::SoakSession() : harness_(harnessOptions()) {
    harness_.renderInterface().registerFontName(harness_.renderInterface().mainFontName(), 0.03f);
    writeShelf();
    // The load dialog opens on the last saved character's folder: the shelf, at the first start.
    BRAVConfig settings(harness_.context().updatePool, "BRAV Zoderud");
    settings.loadDefaults(3, 1280, 1024);
    settings.LastSavedFilePath = shelf_.path() + "hero.xml";
    settings.save();
}

SoakSession::~SoakSession() {
    stop();
    unlockFolder();
}

void SoakSession::writeShelf() const {
    auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    auto make = [&] {
        return std::make_unique<CharacterSheet>(nullptr, rules->classes, rules->proficiencies, rules->equipment,
                                                rules->spells);
    };
    // Of the first template of its class, with its equipment and purse.
    auto ofClass = [&](const std::string& name, const std::string& classId) {
        auto character = make();
        character->name = name;
        for (const auto& candidate : rules->classes.classes()) {
            if (candidate->id != classId) continue;
            character->applyCharacterClass(*candidate);
            const ClassTemplateList& templates = rules->templates.templatesOf(candidate->id);
            if (!templates.empty()) character->applyClassTemplate(*templates.front());
        }
        return character;
    };
    // The fighter carries backpacks packed one in another as deep as the file keeps them, so that
    // packing meets the depth bound: the deepest takes nothing more, the one above it a last item.
    auto hero = ofClass("Aldra Venn", "fighter");
    BRAVCharacterEquipment* holder = nullptr;
    for (int depth = 0; depth < BRAVCharacterEquipment::maximumNestingDepth; ++depth) {
        auto sack = std::make_unique<BRAVCharacterEquipment>(nullptr, rules->equipment.findEquipment("backpack"));
        BRAVCharacterEquipment* next = sack.get();
        hero->inventory.attachEquipment(std::move(sack), holder);
        holder = next;
    }
    hero->save(shelf_.path() + "hero.xml");
    // A mage with its first spell and the experience of its next level: every level of the
    // class brings an arcane spell slot, so a level-up opens the spell picker.
    auto mage = ofClass("Brenna Hale", "mage");
    if (const SpellGroup* spells = rules->spells.arcaneSpellsOfLevel(1); spells && !spells->empty()) {
        mage->addArcaneSpell(spells->front());
        mage->useUnallocatedArcaneSpellSlot(1);
    }
    mage->experience = 2500;
    mage->save(shelf_.path() + "mage.xml");
    // Permissions the umask would take bits from, which a save of either must keep.
    ::chmod((shelf_.path() + "hero.xml").c_str(), 0664);
    ::chmod((shelf_.path() + "mage.xml").c_str(), 0660);
    // One whose class the catalogues do not know.
    auto lost = make();
    lost->name = "Orin \\ <b>Lost</b> [*é]";
    lost->unresolvedClass = UnresolvedClass{"nonesuch", false, "", {}};
    lost->save(shelf_.path() + "lost.xml");
    // Files that are not characters.
    shelf_.write("settings.xml", "<Settings><Video width=\"800\"/></Settings>");
    shelf_.write("broken.xml", "<Character><Name value=\"half");
    shelf_.write("notes.txt", "not xml");
}

bool SoakSession::start() {
    manager_ = std::make_unique<GameStateManager>(
        harness_.context().updatePool, &harness_.context(),
        [](GameStateManager* owner, ThreadResourcePool* pool) -> BaseState* {
            return new GameStateMainMenu(owner, pool, "mainMenuState");
        },
        &harness_.renderInterface());
    manager_->createStates();
    menu_ = static_cast<GameStateMainMenu*>(manager_->findState("mainMenuState"));
    if (!menu_) return false;
    menu_->updaterFolder = updaterFolder_.path();
    gate_ = std::make_unique<JobGate>(menu_->saveJob);
    harness_.renderInterface().publishRenderStateStatus(BaseState::Loaded);
    harness_.renderInterface().swapFrame();
    for (int i = 0; i < 5 && menu_->status() != BaseState::Running; ++i) frame();
    return menu_->status() == BaseState::Running;
}

void SoakSession::stop() {
    if (!manager_) return;
    // The state's end takes a write still held: let go as the disk stands.
    if (gate_) {
        gate_->setHolding(false);
        if (menu_) menu_->saveJob.wait();
        writesEndedBefore_ += gate_->jobsLetThrough();
        gate_.reset();
    }
    manager_->clearStates();
    manager_.reset();
    menu_ = nullptr;
}

bool SoakSession::quit() const { return menu_ && menu_->status() == BaseState::Quit; }

void SoakSession::frame() {
    if (manager_) manager_->update(UIHarness::frameTime);
    harness_.step();
    // Input is taken at every hand-off, as the program does: held keys repeat, the pointer reports.
    harness_.poll();
}

void SoakSession::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void SoakSession::endWrite() {
    if (!writing() || !gate_) return;
    gate_->release();
    // Ended before the next update, so that update takes its result on every run of a seed,
    // whatever the machine's load.
    menu_->saveJob.wait();
}

void SoakSession::setFileFault(FileFault fault) { saveCalls_.setFault(fault, characterFolders()); }

void SoakSession::lockFolder(const std::string& folder) {
    unlockFolder();
    if (::chmod(folder.c_str(), 0555) != 0) return;
    // A user the permissions do not bind (root) writes there all the same: no write fails then.
    const std::string probe = folder + ".zoderud-soak-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        ::chmod(folder.c_str(), 0755);
        return;
    }
    lockedFolder_ = folder;
}

void SoakSession::unlockFolder() {
    if (lockedFolder_.empty()) return;
    ::chmod(lockedFolder_.c_str(), 0755);
    lockedFolder_.clear();
}

std::vector<std::string> SoakSession::characterFolders() const {
    const char* home = std::getenv("XDG_DATA_HOME");
    return {shelf_.path(), std::string(home ? home : "") + "BRAV Zoderud/characters/"};
}

std::size_t SoakSession::spellPicksPending() const {
    std::size_t picks = 0;
    if (menu_ && menu_->character) {
        for (const auto& [spellLevel, spells] : menu_->character->knownSpells) picks += spells.size();
    }
    return picks;
}

std::string SoakSession::withoutFolders(std::string text) const {
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::pair<std::string, const char*> folders[] = {
        {shelf_.path(), "<shelf>/"}, {updaterFolder_.path(), "<updater>/"}, {home ? home : "", "<home>"}};
    for (const auto& [folder, name] : folders) {
        if (folder.empty()) continue;
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            text.replace(at, folder.size(), name);
        }
    }
    // A folder cut short (a path box emptied only in part, a Back pressed in it) shows some of its
    // random letters: they go with any letters and digits typed after them, which leaves the
    // same text whatever the folder's name and however many of its letters were left.
    for (const auto& [folder, name] : folders) {
        const std::size_t dash = folder.find_last_of('-');
        if (folder.empty() || dash == std::string::npos || folder.find('/', dash) != folder.size() - 1) continue;
        const std::string named = folder.substr(0, dash + 1);
        for (std::size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
            std::size_t end = at + named.size();
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
            text.replace(at, end - at, "<a folder cut short>");
        }
    }
    return text;
}

void SoakSession::collect(GameUIBaseElement* element, std::vector<GameUIBaseElement*>& out) {
    if (!element) return;
    out.push_back(element);
    for (GameUIBaseElement* child : element->attachedChildren) collect(child, out);
    if (auto* container = dynamic_cast<GameUIStandardElement*>(element)) {
        for (GameUIBaseElement* child : container->children) collect(child, out);
    }
}

std::vector<GameUIBaseElement*> SoakSession::elements() const {
    std::vector<GameUIBaseElement*> out;
    if (!menu_ || !menu_->windowManager) return out;
    for (GameUIBaseElement* window : menu_->windowManager->windows) collect(window, out);
    return out;
}

GameUIBaseElement* SoakSession::windowOf(GameUIBaseElement* element) {
    while (element && element->parent) element = element->parent;
    return element;
}

std::string SoakSession::kindOf(const GameUIBaseElement& element) {
    // Each class named once: the windows are counted after every step.
    static std::map<std::type_index, std::string> classNames;
    const std::type_index type(typeid(element));
    auto found = classNames.find(type);
    if (found == classNames.end()) {
        const char* mangled = typeid(element).name();
        int status = 0;
        const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               std::free);
        found = classNames.emplace(type, status == 0 && demangled ? demangled.get() : mangled).first;
    }
    return element.name + " " + found->second;
}

std::string SoakSession::lastSavedOnDisk() {
    BRAVConfig settings(harness_.context().updatePool, "BRAV Zoderud");
    if (!settings.load()) return "";
    return settings.LastSavedFilePath;
}
