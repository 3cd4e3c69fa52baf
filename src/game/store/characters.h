/*
 * Describes the shop's stock as three nested value types: a character owns its categories, and a
 * category owns its items. Copying a character copies both lists, while the Ref members of the
 * copies refer to the same objects.
 */
#pragma once
// The playable dogs with their customisation categories and items, as designers list them in
// the shop and the game scenes.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/render/material.h"

namespace pb::game {

enum class Customize_Type { Object = 0, Texture = 1 };

struct Items {
    Customize_Type Type = Customize_Type::Object;
    std::string Name;
    std::string sprites;
    std::vector<Ref<Material>> Texture_Change_object;
    std::vector<std::string> texture;
    Ref<GameObject> Object;
    bool is_colorizeable = false;
    Ref<GameObject> Texture_buttons_panel;
    Ref<Material> Texturize_Material;
    std::vector<std::string> Colorize_Texture;
    // Not registered with the other fields in characters.cpp, so it has to be set by code.
    Ref<GameObject> inner_button;
    int Coin_price = 0;
    int Cash_price = 0;
};

struct Categories {
    std::string Name;
    Ref<GameObject> MainButton;
    std::vector<Items> Item;
};

struct Characters {
    Ref<GameObject> Character;
    Ref<GameObject> Arrow;
    // Also unregistered; it stays false until code sets it.
    bool isunlock = false;
    bool ispurchaseable = true;
    int Price = 0;
    std::vector<Categories> Category;
};

}  // namespace pb::game

namespace pb {
// Pairs each value with its text name; a new Customize_Type value needs a row here as well.
template <>
struct EnumNames<game::Customize_Type> {
    static constexpr std::pair<game::Customize_Type, const char*> values[] = {
        {game::Customize_Type::Object, "Object"}, {game::Customize_Type::Texture, "Texture"}};
};
}  // namespace pb
