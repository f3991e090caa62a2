#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

/// One face of the shop. Every text is a fixed literal shown as written: the price label is
/// never formatted from `price`, and the four statistics are display texts that nothing in the
/// game reads to change how a snake plays.
struct FaceEntry {
    int number;                   // 1 ... 20
    std::string_view shopObject;  // the shop's object carrying the face's picture ("Face 7")
    int32_t price;                // coins; 0 for a free face
    std::string_view priceLabel;  // shown while the face is not owned
    std::string_view crawlSpeed;
    std::string_view maxSpeed;
    std::string_view maxLength;
    std::string_view killAccuracy;
    std::string_view ownershipKey;  // the preference key of a paid face ("Face7"); empty if free

    bool Free() const { return ownershipKey.empty(); }
};

/// The twenty faces in shop order: entry k - 1 is face k.
std::span<const FaceEntry> FaceCatalogue();
/// Face `number`, or nullptr outside 1 ... 20.
const FaceEntry* FindFace(int number);

/// The label of a paid face once it is owned.
inline constexpr std::string_view kPurchasedLabel = "Purchased";

}  // namespace game
