/*
 * Sets up a level button from the shared manager's progress and starts the chosen level when
 * pressed. Both paths take the level from the object's name, so renaming a button changes the
 * level it shows and the one it starts. Start reads the manager once, so progress must be loaded
 * by the button's first frame.
 */
#include "game/menus/levels.h"

#include <charconv>

#include "game/menus/level_manger.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
// An empty sprite name keeps the picture the scene already set.
void setSprite(const Ref<GameObject>& go, const std::string& sprite) {
    if (!go || sprite.empty()) return;
    if (auto* image = go->getComponent<Image>()) image->sprite = sprite;
}
}  // namespace

// The whole name must be a number from 1 up: "12" gives 12, while "12a", "Level 3", "0", an empty
// name and a number too large for int give 0.
int Levels::levelNumber() const {
    const std::string& name = gameObject().name();
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size() || n < 1) return 0;
    return n;
}

void Levels::Start() {
    PrefStore* p = engine().service<PrefStore>();
    const std::string mode = p ? p->getString(keys::Mode, "") : "";
    if (mode == "Village") {
        setSprite(ButtonIcon, Village);
        setSprite(LockIcon, LockVillage);
    } else if (mode == "City") {
        setSprite(ButtonIcon, City);
        setSprite(LockIcon, LockCity);
    }
    engine().time().timeScale = 1;
    const int n = levelNumber();
    if (LevelNo) LevelNo->text = gameObject().name();
    LevelManger* lm = LevelManger::ins;
    if (!lm || n == 0) return;
    // Runs after the world's pictures so that a level's own icon wins; a level past the end of the
    // list keeps the world's picture.
    if (lm->icons && static_cast<size_t>(n) <= lm->icon.size())
        setSprite(ButtonIcon, lm->icon[static_cast<size_t>(n - 1)]);
    Unlock = lm->unlocked(n);
    const int stars = lm->starsOf(n);
    // There is no branch for a locked level: its button keeps the lock and the interactable state
    // set in the scene.
    if (Unlock) {
        hide(LockIcon);
        if (btn) btn->interactable = true;
        if (LevelNo) LevelNo->gameObject().setActive(true);
        // The list position counts from 0, so level 5 passes 4.
        if (lm->zigzag) lm->ScrollPosition(n - 1);
    }
    // The current level shows its marker instead of stars, even if it has earned some.
    if (n == lm->currentLevel) {
        show(CurrentLevel);
    } else {
        for (int i = 0; i < stars && static_cast<size_t>(i) < Stars.size(); ++i)
            show(Stars[static_cast<size_t>(i)]);
    }
}

void Levels::Play() {
    const int n = levelNumber();
    if (n == 0) {
        engine().log().warning("level button \"" + gameObject().name() + "\" is not named after a level");
        return;
    }
    if (PrefStore* p = engine().service<PrefStore>()) {
        p->setInt(keys::CurrentLevel, n);
        p->setInt(keys::Complete, n);
    }
    engine().log().event("level " + std::to_string(n) + " chosen");
    if (SceneControl* s = engine().scenes()) s->loadScene("Loading");
}

static const bool registered = registerComponent<Levels>("Levels", [](TypeBuilder<Levels>& t) {
    t.field("btn", &Levels::btn)
        .field("LevelNo", &Levels::LevelNo)
        .field("Stars", &Levels::Stars)
        .field("CurrentLevel", &Levels::CurrentLevel)
        .field("LockIcon", &Levels::LockIcon)
        .field("ButtonIcon", &Levels::ButtonIcon)
        .field("LockVillage", &Levels::LockVillage)
        .field("LockCity", &Levels::LockCity)
        .field("Village", &Levels::Village)
        .field("City", &Levels::City);
    t.op("Play", &Levels::Play);
});

}  // namespace pb::game
