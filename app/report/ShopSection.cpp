/*
 * Writes the "shop" object from the shop's single instance, or null when there is none. The
 * references it holds are resolved anew at each snapshot, and one that is gone gives null or false
 * instead of dropping its key, so the set of keys stays the same whenever there is a shop.
 */
#include "app/report/ShopSection.h"

#include "economy/SkinManager.h"

namespace app {
namespace {

using platform::JsonWriter;

// Null means that the label is missing, which a reader can tell from a label with empty text.
void WriteText(JsonWriter& json, const char* key, const platform::Ref<platform::Label>& label) {
    json.Key(key);
    if (const platform::Label* l = label.Get())
        json.Value(std::string_view(l->text));
    else
        json.Value(nullptr);
}

// Shown: active with all its parents (a control inside a hidden panel is not shown).
void WriteShown(JsonWriter& json, const char* key, const platform::Ref<platform::GameObject>& o) {
    json.Key(key);
    const platform::GameObject* object = o.Get();
    // A missing object is written as false, the same as a hidden one.
    json.Value(object != nullptr && object->IsLive());
}

}  // namespace

void WriteShopSection(const SnapshotContext&, JsonWriter& json) {
    json.Key("shop");
    const game::SkinManager* shop = game::SkinManager::Instance.Get();
    if (!shop) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    json.Key("selectedFace");
    json.Value(shop->SelectedFace);
    // The number the shop holds; "priceText" below is what its label says, so a difference between
    // the two can be seen in the report.
    json.Key("price");
    json.Value(shop->Price);
    json.Key("previewSprite");
    if (const platform::Image* main = shop->MainImage.Get())
        json.Value(std::string_view(main->sprite));
    else
        json.Value(nullptr);
    WriteText(json, "priceText", shop->PriceText);
    json.Key("statistics");
    json.BeginObject();
    WriteText(json, "crawlSpeed", shop->CrawlSpeed);
    WriteText(json, "maxSpeed", shop->MaxSpeed);
    WriteText(json, "maxLength", shop->MaxLength);
    WriteText(json, "killAccuracy", shop->KillAccuracy);
    json.EndObject();
    json.Key("shown");
    json.BeginObject();
    WriteShown(json, "shop", shop->SkinMenu);
    WriteShown(json, "buyControl", shop->BuyButtonP);
    WriteShown(json, "selectControl", shop->SelectButtonP);
    WriteShown(json, "confirmation", shop->BuyMenu);
    WriteShown(json, "menuCoinOffer", shop->RewardMenu);
    WriteShown(json, "shopCoinOffer", shop->RewardSkin);
    json.EndObject();
    json.Key("appliedMark");
    const platform::Image* mark = shop->SkinApplied.Get();
    // The mark is judged by its image's drawn flag and not by whether its object is active, so
    // WriteShown does not fit here.
    json.Value(mark != nullptr && mark->drawn);
    json.Key("noticeAlpha");
    // A number even when the notice is fully transparent; null means there is no notice image.
    if (const platform::Image* notice = shop->NotEnoughCoins.Get())
        json.Value(notice->color.a);
    else
        json.Value(nullptr);
    // Each balance is read from its own label, so one that was not refreshed shows up as different
    // from the others.
    json.Key("balances");
    json.BeginObject();
    WriteText(json, "mainMenu", shop->TotalCoins);
    WriteText(json, "shop", shop->TotalCoinsFaceMenu);
    WriteText(json, "inGame", shop->InGameCoins);
    WriteText(json, "gameOver", shop->GameEndCoins);
    json.EndObject();
    json.EndObject();
}

}  // namespace app
