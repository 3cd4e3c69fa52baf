/*
 * Restores a saved look when the component awakes: it picks the dog to show, reads one saved item
 * index per category into temp, then dresses that dog category by category. Object items are shown
 * or hidden, while other items swap textures on materials. Without a PrefStore the reads give 0,
 * so dog 0 appears and no category is dressed.
 */
#include "game/store/customizationapplyer.h"

#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

void Customizationapplyer::Awake() {
    PrefStore* p = engine().service<PrefStore>();
    auto read = [p](const std::string& key) { return p ? p->getInt(key, 0) : 0; };
    for (auto& c : Character) hide(c.Character);
    const int active = read(keys::ActivePlayer);
    for (size_t k = 0; k < Character.size(); ++k) {
        const int ki = static_cast<int>(k);
        if (read(keys::IsCharacterPurchased(ki)) == 1 && active == ki) {
            show(Character[k].Character);
            character = true;
            character_index = ki;
            if (QuestManager::ins && Character[k].Character)
                QuestManager::ins->Player = Character[k].Character;
            break;
        }
    }
    if (!character) {
        if (!Character.empty()) show(Character[0].Character);
        character_index = 0;
    }
    const int c = character_index;
    const int total = read(keys::TotalCategories);
    // A negative count becomes 0 here, since as a size_t it would ask for an enormous list. An
    // index never saved reads as 0, which selects the category's first item.
    temp.assign(static_cast<size_t>(total > 0 ? total : 0), 0);
    for (size_t k = 0; k < temp.size(); ++k) temp[k] = read(keys::ItemId(c, static_cast<int>(k)));
    if (Character.empty()) return;
    auto& categories = Character[static_cast<size_t>(c)].Category;
    for (size_t k = 0; k < temp.size() && k < categories.size(); ++k) {
        auto& items = categories[k].Item;
        const int s = temp[k];
        if (s < 0 || static_cast<size_t>(s) >= items.size()) continue;
        Items& item = items[static_cast<size_t>(s)];
        if (item.Type == Customize_Type::Object) {
            // Colours go on each recolourable item of the category, not just the chosen one. The
            // loop hides the chosen object too, so it has to be shown afterwards.
            for (size_t j = 0; j < items.size(); ++j) {
                hide(items[j].Object);
                Items& other = items[j];
                if (!other.is_colorizeable || !other.Texturize_Material) continue;
                const int colour = read(keys::HairColor(c, static_cast<int>(j)));
                if (colour >= 0 && static_cast<size_t>(colour) < other.Colorize_Texture.size())
                    other.Texturize_Material->setMainTexture(
                        other.Colorize_Texture[static_cast<size_t>(colour)]);
            }
            show(item.Object);
        } else {
            // Textures and materials pair up by position and the shorter list ends the loop: 3
            // textures with 2 materials set 2.
            for (size_t t = 0; t < item.texture.size() && t < item.Texture_Change_object.size(); ++t)
                if (item.Texture_Change_object[t])
                    item.Texture_Change_object[t]->setMainTexture(item.texture[t]);
        }
    }
}

static const bool registered = registerComponent<Customizationapplyer>(
    "Customizationapplyer",
    [](TypeBuilder<Customizationapplyer>& t) { t.field("Character", &Customizationapplyer::Character); });

}  // namespace pb::game
