/*
 * Registers the shop's nested data structs field by field under text names, in static initialisers
 * that need no call from elsewhere. Characters holds a list of Categories, which in turn holds a
 * list of Items. A field added to a struct is unknown to the builder until it is also listed here.
 */
#include "game/store/characters.h"

#include "platform/core/type_builder.h"

namespace pb::game {

// inner_button is left out, so it is not among the fields the builder knows and starts as an empty
// reference.
static const bool itemsRegistered = registerStruct<Items>([](StructBuilder<Items>& s) {
    s.field("Type", &Items::Type)
        .field("Name", &Items::Name)
        .field("sprites", &Items::sprites)
        .field("Texture_Change_object", &Items::Texture_Change_object)
        .field("texture", &Items::texture)
        .field("Object", &Items::Object)
        .field("is_colorizeable", &Items::is_colorizeable)
        .field("Texture_buttons_panel", &Items::Texture_buttons_panel)
        .field("Texturize_Material", &Items::Texturize_Material)
        .field("Colorize_Texture", &Items::Colorize_Texture)
        .field("Coin_price", &Items::Coin_price)
        .field("Cash_price", &Items::Cash_price);
});

static const bool categoriesRegistered = registerStruct<Categories>([](StructBuilder<Categories>& s) {
    s.field("Name", &Categories::Name)
        .field("MainButton", &Categories::MainButton)
        .field("Item", &Categories::Item);
});

// isunlock is not registered either and starts out false.
static const bool charactersRegistered = registerStruct<Characters>([](StructBuilder<Characters>& s) {
    s.field("Character", &Characters::Character)
        .field("Arrow", &Characters::Arrow)
        .field("ispurchaseable", &Characters::ispurchaseable)
        .field("Price", &Characters::Price)
        .field("Category", &Characters::Category);
});

}  // namespace pb::game
