#pragma once
// The kinds of care item; only Toy, Bones and Wash have an action on the care screen.
#include "platform/core/type_builder.h"

namespace pb::game {

enum class Item_Type { None = 0, Toy = 1, Cake = 2, Bones = 3, Milk = 4, Wash = 5 };

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::Item_Type> {
    static constexpr std::pair<game::Item_Type, const char*> values[] = {
        {game::Item_Type::None, "None"},   {game::Item_Type::Toy, "Toy"},   {game::Item_Type::Cake, "Cake"},
        {game::Item_Type::Bones, "Bones"}, {game::Item_Type::Milk, "Milk"}, {game::Item_Type::Wash, "Wash"}};
};
}  // namespace pb
