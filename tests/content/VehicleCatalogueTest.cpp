/*
 * Walks the catalogue in vehicle order and checks that each number below the vehicle count has an
 * entry, that prices strictly rise and that no name or sprite is used twice.
 */
#include "content/VehicleCatalogue.h"

#include <gtest/gtest.h>

#include <set>

TEST(VehicleCatalogue, NineVehiclesWithRisingPrices) {
    const auto& dict = bv::VehicleCatalogue().playerDictionary;
    ASSERT_EQ(dict.size(), static_cast<std::size_t>(bv::kVehicleCount));
    std::set<std::string> sprites, names;
    // Below zero, so the first vehicle may cost 0 and still pass the strict comparison.
    int previousPrice = -1;
    for (int v = 0; v < bv::kVehicleCount; ++v) {
        auto it = dict.find(static_cast<bv::EnumPlayer>(v));
        ASSERT_NE(it, dict.end()) << "vehicle " << v;
        const bv::PlayerData& d = it->second;
        EXPECT_FALSE(d.name.empty());
        EXPECT_FALSE(d.sprite.empty());
        EXPECT_GT(d.price, previousPrice) << d.name;
        previousPrice = d.price;
        sprites.insert(d.sprite.name);
        names.insert(d.name);
    }
    EXPECT_EQ(dict.at(bv::EnumPlayer::Default).price, 0);
    EXPECT_LE(dict.at(bv::EnumPlayer::Car).price, 1000);     // the first goal is near
    EXPECT_GE(dict.at(bv::EnumPlayer::Vessel).price, 4000);  // the last is a long one
    // A set drops duplicates, so equal sizes mean no sprite is shared.
    EXPECT_EQ(sprites.size(), dict.size());
    EXPECT_EQ(names.size(), dict.size());
}
