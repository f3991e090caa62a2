/*
 * Holds the shop's price list as one compile-time table and hands it out whole or one row at a
 * time. Lookup goes by position, not by search, so row k - 1 must carry number k: inserting or
 * reordering rows would give a face another face's price and key. An empty key is what marks a
 * face as free; the price plays no part in that test.
 */
#include "economy/FaceCatalogue.h"

#include <array>

namespace game {
namespace {

// clang-format off
constexpr std::array<FaceEntry, 20> kFaces{{
    // face  shop object  price  label     crawl    max speed  length    kill      key
    { 1, "Face 1",      0,     "Free",   "1.0 x", "1.2 x",  "1 M",   "70 %",  ""},
    { 2, "Face 2",      0,     "Free",   "1.0 x", "1.2 x",  "1 M",   "70 %",  ""},
    { 3, "Face 3",      0,     "Free",   "1.0 x", "1.2 x",  "1.1 M", "70 %",  ""},
    { 4, "Face 4",      500,   "500",    "1.1 x", "1.4 x",  "1.1 M", "72 %",  "Face4"},
    { 5, "Face 5",      1000,  "1000",   "1.1 x", "1.3 x",  "1.3 M", "73 %",  "Face5"},
    { 6, "Face 6",      1500,  "1500",   "1.2 x", "1.5 x",  "1.2 M", "75 %",  "Face6"},
    { 7, "Face 7",      2000,  "2000",   "1.0 x", "1.3 x",  "1.4 M", "79 %",  "Face7"},
    { 8, "Face 8",      2500,  "2500",   "1.4 x", "1.8 x",  "1.1 M", "74 %",  "Face8"},
    { 9, "Face 9",      3500,  "3500",   "1.2 x", "1.6 x",  "1.5 M", "82 %",  "Face9"},
    {10, "Face 10",     4500,  "4500",   "1.2 x", "1.5 x",  "1.2 M", "86 %",  "Face10"},
    {11, "Face 11",     5500,  "5500",   "1.7 x", "1.8 x",  "1.0 M", "84 %",  "Face11"},
    {12, "Face 12",     7000,  "7000",   "1.5 x", "1.9 x",  "1.1 M", "87 %",  "Face12"},
    {13, "Face 13",     8500,  "8500",   "1.4 x", "1.8 x",  "1.6 M", "90 %",  "Face13"},
    {14, "Face 14",     10000, "10000",  "1.3 x", "1.9 x",  "1.7 M", "91 %",  "Face14"},
    {15, "Face 15",     12000, "12000",  "1.5 x", "2.0 x",  "1.9 M", "93 %",  "Face15"},
    {16, "Face 16",     14000, "14000",  "1.5 x", "2.1 x",  "1.7 M", "96 %",  "Face16"},
    {17, "Face 17",     17000, "17000",  "1.8 x", "2.2 x",  "1.8 M", "94 %",  "Face17"},
    {18, "Face 18",     20000, "20000",  "1.6 x", "2.2 x",  "2.0 M", "97 %",  "Face18"},
    {19, "Face 19",     25000, "25000",  "1.7 x", "2.4 x",  "2.0 M", "98 %",  "Face19"},
    {20, "Face 20",     30000, "30000",  "1.8 x", "2.5 x",  "2.5 M", "100 %", "Face20"},
}};
// clang-format on

}  // namespace

// The span points into static storage, so it and its rows stay valid for the whole run.
std::span<const FaceEntry> FaceCatalogue() {
    return kFaces;
}

const FaceEntry* FindFace(int number) {
    // Checked before the subtraction, because number 0 would wrap to a huge index. Face 20 reads
    // kFaces[19], and 21 gives nullptr.
    if (number < 1 || number > int(kFaces.size())) return nullptr;
    return &kFaces[size_t(number - 1)];
}

}  // namespace game
