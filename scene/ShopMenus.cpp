// The face shop's panels and the coin displays: what the player sees of the shop, laid out on
// the reference canvas, and the binding of every control to the shop manager.
#include "scene/ShopMenus.h"

#include <string>
#include <utility>

#include "economy/DefaultSkin.h"
#include "economy/FaceCatalogue.h"
#include "economy/FaceTile.h"
#include "economy/NoticeText.h"
#include "rewards/VideoReward.h"
#include "scene/UiBuilder.h"

namespace scene {
namespace {

using game::SkinManager;
using platform::Color;
using platform::GameObject;
using platform::Scene;

const Color kCard = Color::FromHex(0x1C2438, 0.97f);
const Color kWell = Color::FromHex(0x141A2A);
const Color kTile = Color::FromHex(0x2A3553);
const Color kTilePreviewed = Color::FromHex(0x3B5BDB);
const Color kDim = Color::FromHex(0x05070C, 0.7f);
const Color kPill = Color::FromHex(0x1C2438, 0.94f);
const Color kPlay = Color::FromHex(0x2FB344);
const Color kBuy = Color::FromHex(0xF59F00);
const Color kShop = Color::FromHex(0x7048E8);
const Color kMuted = Color::FromHex(0x495057);
const Color kClose = Color::FromHex(0xC92A2A);
const Color kGold = Color::FromHex(0xFFD43B);
const Color kCaption = Color::FromHex(0xADB5BD);
const Color kWarning = Color::FromHex(0xE03131);
const Color kWhite{1, 1, 1, 1};

constexpr const char* kCoinSprite = "ui/coin";
constexpr const char* kCheckSprite = "ui/check";

// The shop's card, in reference units; boxes inside it are placed from its bottom-left corner.
constexpr float kCardWidth = 1640;
constexpr float kCardHeight = 920;
constexpr float kCardMargin = 10;  // kept clear around the card where the window is small
constexpr float kTileSize = 165;
constexpr float kTileGap = 18;
constexpr int kTileColumns = 5;
constexpr int kTileRows = 4;
constexpr float kWellPad = 20;  // a well reaches this far past what it holds
constexpr float kGridWidth = kTileColumns * (kTileSize + kTileGap) - kTileGap;
constexpr float kGridHeight = kTileRows * (kTileSize + kTileGap) - kTileGap;
constexpr float kGridLeft = 50;  // the tiles' left edge
constexpr float kGridTop = kCardHeight - 130;
constexpr float kPreviewColumnX = 1305;  // centre of the preview column
constexpr float kPreviewWellY = 433;     // centre of its well
constexpr float kPreviewWellWidth = 620;
constexpr float kPreviewWellHeight = 754;
constexpr float kPreviewPictureY = 655;  // centre of the large preview picture
constexpr float kHeaderY = kCardHeight - 55;

// Upright (a window taller than wide) the card is narrower and taller, so that a phone held
// so draws it about as large as turned: the title and the close control, the balance under
// them, the preview's well, then the grid's at the foot, both wells as wide as the grid's.
constexpr float kUprightWidth = 1000;
constexpr float kUprightHeight = 1810;
constexpr float kUprightGap = 30;  // below, between and beside the wells
constexpr float kUprightWellWidth = kGridWidth + 2 * kWellPad;
constexpr float kUprightGridLeft = (kUprightWidth - kGridWidth) / 2;
constexpr float kUprightGridTop = kUprightGap + kWellPad + kGridHeight;
constexpr float kUprightPreviewWellY =
    kUprightGridTop + kWellPad + kUprightGap + kPreviewWellHeight / 2;
constexpr float kUprightHeaderY = kUprightHeight - 55;
constexpr float kUprightBalanceY = kUprightHeaderY - 107;
// The preview's parts keep their places in its well, the tiles theirs in the grid.
constexpr float kPreviewDx = kUprightWidth / 2 - kPreviewColumnX;
constexpr float kPreviewDy = kUprightPreviewWellY - kPreviewWellY;
constexpr float kGridDx = kUprightGridLeft - kGridLeft;
constexpr float kGridDy = kUprightGridTop - kGridTop;

/// A box `width` × `height` centred at (x, y) from the parent's bottom-left corner.
Box At(float x, float y, float width, float height) {
    return Centered(0, 0, width, height, x, y);
}

/// The same box moved by (dx, dy).
Box Moved(Box box, float dx, float dy) {
    box.offsetMin = {box.offsetMin.x + dx, box.offsetMin.y + dy};
    box.offsetMax = {box.offsetMax.x + dx, box.offsetMax.y + dy};
    return box;
}

GameObject& MakeObject(Scene& s, const std::string& name, GameObject& parent, const Box& box,
                       bool active = true) {
    GameObject& o = s.CreateObject(name, &parent.transform(), active);
    auto& layout = o.AddComponent<platform::RectLayout>();
    layout.anchorMin = box.anchorMin;
    layout.anchorMax = box.anchorMax;
    layout.offsetMin = box.offsetMin;
    layout.offsetMax = box.offsetMax;
    return o;
}

platform::Image& MakeImage(Scene& s, const std::string& name, GameObject& parent, const Box& box,
                           const std::string& sprite, Color color = kWhite) {
    auto& image = MakeObject(s, name, parent, box).AddComponent<platform::Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

/// A plain (rounded) box: a backdrop, not a panel of its own.
GameObject& MakeBox(Scene& s, const std::string& name, GameObject& parent, const Box& box,
                    Color color, float cornerRadius) {
    GameObject& o = MakeObject(s, name, parent, box);
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return o;
}

/// A canvas below `parent`, hidden with it, drawn above the canvases of a lower `sortOrder`.
GameObject& MakeLayer(Scene& s, const std::string& name, GameObject& parent, int sortOrder,
                      bool active, bool panel) {
    GameObject& o = s.CreateObject(name, &parent.transform(), active);
    auto& canvas = o.AddComponent<platform::Canvas>();
    const auto* outer = parent.GetComponent<platform::Canvas>();
    canvas.referenceWidth = outer ? outer->referenceWidth : 1920;
    canvas.referenceHeight = outer ? outer->referenceHeight : 1080;
    // Drawn at the scale of the layer it belongs to, so a notice placed over the card meets it.
    canvas.keepWidth = outer ? outer->keepWidth : 0;
    canvas.keepHeight = outer ? outer->keepHeight : 0;
    canvas.portraitKeepWidth = outer ? outer->portraitKeepWidth : -1;
    canvas.portraitKeepHeight = outer ? outer->portraitKeepHeight : -1;
    canvas.sortOrder = sortOrder;
    if (panel) o.AddComponent<platform::Panel>();
    return o;
}

/// A round control with one glyph ("+", the close cross).
platform::Button& MakeRoundButton(Scene& s, const std::string& name, GameObject& parent,
                                  const Box& box, const std::string& glyph, Color color,
                                  platform::Binding onClick) {
    platform::Button& button = MakeButton(s, name, parent, box, glyph, color, std::move(onClick));
    const float side = box.offsetMax.y - box.offsetMin.y;
    for (platform::Transform* child : button.gameObject().transform().Children())
        if (auto* caption = child->gameObject().GetComponent<platform::Label>())
            caption->fontSize = side * 0.62f;
    return button;
}

/// A coin, then the balance label, then (optionally) a plus control, in a pill (placed at
/// `upright` too in a window taller than wide, if given).
platform::Label& MakeBalance(Scene& s, const std::string& name, GameObject& parent, const Box& box,
                             float width, float height, const std::string& label,
                             platform::Binding plus, const Box* upright = nullptr) {
    GameObject& pill = MakeBox(s, name, parent, box, kPill, height / 2);
    if (upright) PlaceUpright(pill, *upright);
    const float icon = height * 0.74f;
    MakeImage(s, name + " Coin", pill, At(height / 2, height / 2, icon, icon), kCoinSprite);
    const float plusRoom = plus.IsSet() ? height : 0;
    const float textLeft = height * 0.95f;
    const float textWidth = width - textLeft - plusRoom - height * 0.2f;
    platform::Label& text =
        MakeLabel(s, label, pill, At(textLeft + textWidth / 2, height / 2, textWidth, height), "0",
                  height * 0.56f, kWhite, true);
    text.align = platform::TextAlign::Left;
    if (plus.IsSet()) {
        const float side = height * 0.78f;
        MakeRoundButton(s, name + " Plus", pill, At(width - height / 2, height / 2, side, side),
                        "+", kPlay, std::move(plus));
    }
    return text;
}

/// A panel on a canvas of its own below `parent` (saved hidden): it dims and blocks what lies
/// under it, and holds a centred card.
GameObject& MakeModal(Scene& s, const std::string& name, GameObject& parent, int sortOrder,
                      float width, float height, GameObject*& card) {
    GameObject& canvas = MakeLayer(s, name, parent, sortOrder, false, true);
    MakeBox(s, name + " Dim", canvas, Fill(), kDim, 0);
    card = &MakeBox(s, name + " Card", canvas, Centered(0.5f, 0.5f, width, height), kCard, 24);
    return canvas;
}

/// One of the two panels that offer coins for a rewarded video.
GameObject& AddCoinOffer(Scene& s, const std::string& name, GameObject& parent,
                         SkinManager& manager, platform::Binding close) {
    GameObject* card = nullptr;
    GameObject& offer = MakeModal(s, name, parent, 13, 900, 640, card);
    MakeLabel(s, name + " Title", *card, Centered(0.5f, 0.85f, 800, 110), "FREE COINS", 84, kGold,
              true);
    MakeImage(s, name + " Coin", *card, Centered(0.5f, 0.6f, 170, 170), kCoinSprite);
    MakeLabel(s, name + " Text", *card, Centered(0.5f, 0.38f, 820, 70),
              "Watch a short video to earn " + std::to_string(game::kVideoRewardCoins) + " coins.",
              42, kCaption);
    MakeButton(s, name + " Watch", *card, Centered(0.5f, 0.16f, 520, 120), "WATCH VIDEO", kPlay,
               BIND_OPERATION(manager, SkinManager, RewardCoins))
        .keyRole = platform::KeyRole::Main;
    MakeRoundButton(s, name + " Close", *card, {{1, 1}, {1, 1}, {-110, -110}, {-20, -20}}, "\u2715",
                    kClose, std::move(close))
        .keyRole = platform::KeyRole::Back;
    return offer;
}

template <size_t... I>
void BindFaceTiles(std::index_sequence<I...>, platform::Button* const* tiles,
                   SkinManager& manager) {
    ((tiles[I]->onClick = platform::Bind<game::kFaceButtons[I]>(
          manager, "SkinManager", "FaceButton" + std::to_string(I + 1))),
     ...);
}

/// The twenty face controls, five to a row, each with its face's picture on "Face N".
void AddFaceGrid(Scene& s, GameObject& card, SkinManager& manager) {
    static_assert(kTileColumns * kTileRows == 20, "a tile for each of the twenty faces");
    const float columnWidth = kTileSize + kTileGap;
    const float top = kGridTop;
    const float left = kGridLeft;
    const Box well = At(left + kGridWidth / 2, top - kGridHeight / 2, kGridWidth + 2 * kWellPad,
                        kGridHeight + 2 * kWellPad);
    PlaceUpright(MakeBox(s, "FaceGrid", card, well, kWell, 30), Moved(well, kGridDx, kGridDy));

    platform::Button* tiles[20] = {};
    for (const game::FaceEntry& face : game::FaceCatalogue()) {
        const int i = face.number - 1;
        const float x = left + kTileSize / 2 + float(i % kTileColumns) * columnWidth;
        const float y = top - kTileSize / 2 - float(i / kTileColumns) * columnWidth;
        const Box at = At(x, y, kTileSize, kTileSize);
        GameObject& tile = MakeObject(s, "FaceTile " + std::to_string(face.number), card, at);
        PlaceUpright(tile, Moved(at, kGridDx, kGridDy));
        auto& back = tile.AddComponent<platform::Image>();
        back.color = kTile;
        back.cornerRadius = 28;
        tiles[i] = &tile.AddComponent<platform::Button>();
        MakeImage(s, std::string(face.shopObject), tile, Centered(0.5f, 0.57f, 112, 112),
                  "face/" + std::to_string(face.number));
        auto& marks = tile.AddComponent<game::FaceTile>();
        marks.face = face.number;
        marks.background = &back;
        marks.normalColor = kTile;
        marks.previewedColor = kTilePreviewed;
        marks.priceTag = &MakeLabel(s, "FaceTile " + std::to_string(face.number) + " Price", tile,
                                    Centered(0.5f, 0.13f, 150, 36), std::string(face.priceLabel),
                                    30, kGold, true);
        platform::Image& mark = MakeImage(s, "FaceTile " + std::to_string(face.number) + " Mark",
                                          tile, Centered(1, 1, 46, 46, -24, -24), kCheckSprite);
        mark.drawn = false;
        marks.appliedMark = &mark;
    }
    BindFaceTiles(std::make_index_sequence<20>{}, tiles, manager);
}

/// The large preview, its price, the four statistics, buy or select, and the applied mark.
void AddPreview(Scene& s, GameObject& card, SkinManager& manager) {
    const float x = kPreviewColumnX;
    // Upright, every part keeps its place in the (wider) well.
    const auto place = [](GameObject& o, const Box& box) -> GameObject& {
        PlaceUpright(o, Moved(box, kPreviewDx, kPreviewDy));
        return o;
    };
    PlaceUpright(
        MakeBox(s, "PreviewWell", card, At(x, kPreviewWellY, kPreviewWellWidth, kPreviewWellHeight),
                kWell, 30),
        At(kUprightWidth / 2, kUprightPreviewWellY, kUprightWellWidth, kPreviewWellHeight));
    const Box picture = At(x, kPreviewPictureY, 290, 290);
    manager.MainImage = &MakeImage(s, "MainImage", card, picture, "face/1");
    place(manager.MainImage->gameObject(), picture);
    const Box markBox = At(x + 130, 770, 86, 86);
    platform::Image& mark = MakeImage(s, "SkinApplied", card, markBox, kCheckSprite);
    place(mark.gameObject(), markBox);
    mark.drawn = false;
    manager.SkinApplied = &mark;
    const Box priceBox = At(x, 460, 560, 76);
    manager.PriceText = &MakeLabel(s, "PriceText", card, priceBox, "Free", 62, kGold, true);
    place(manager.PriceText->gameObject(), priceBox);

    const std::pair<const char*, platform::Ref<platform::Label> SkinManager::*> stats[] = {
        {"Crawl Speed", &SkinManager::CrawlSpeed},
        {"Max Speed", &SkinManager::MaxSpeed},
        {"Max Length", &SkinManager::MaxLength},
        {"Kill Accuracy", &SkinManager::KillAccuracy},
    };
    const char* fieldNames[] = {"CrawlSpeed", "MaxSpeed", "MaxLength", "KillAccuracy"};
    const game::FaceEntry& first = game::FaceCatalogue().front();
    const std::string_view firstValues[] = {first.crawlSpeed, first.maxSpeed, first.maxLength,
                                            first.killAccuracy};
    for (int row = 0; row < 4; ++row) {
        const float y = 385 - 60.0f * float(row);
        const Box captionBox = At(x - 135, y, 300, 56);
        platform::Label& caption = MakeLabel(s, std::string(fieldNames[row]) + " Caption", card,
                                             captionBox, stats[row].first, 38, kCaption);
        place(caption.gameObject(), captionBox);
        caption.align = platform::TextAlign::Left;
        const Box valueBox = At(x + 155, y, 260, 56);
        platform::Label& value = MakeLabel(s, fieldNames[row], card, valueBox,
                                           std::string(firstValues[row]), 40, kWhite, true);
        place(value.gameObject(), valueBox);
        value.align = platform::TextAlign::Right;
        manager.*(stats[row].second) = &value;
    }

    // Saved as face 1 shows them (free: select, no buy) until the first preview.
    const Box buttonBox = At(x, 115, 420, 100);
    platform::Button& buy = MakeButton(s, "BuyButton", card, buttonBox, "BUY", kBuy,
                                       BIND_OPERATION(manager, SkinManager, BuyButton));
    buy.gameObject().SetActive(false);
    manager.BuyButtonP = &place(buy.gameObject(), buttonBox);
    manager.SelectButtonP = &place(MakeButton(s, "SelectButton", card, buttonBox, "SELECT", kPlay,
                                              BIND_OPERATION(manager, SkinManager, SelectButton))
                                       .gameObject(),
                                   buttonBox);
}

/// The notice that the previewed face costs more than the balance: across the large picture,
/// where no text shows through it while it fades, on a canvas above the confirmation, so that
/// it also shows when a purchase is refused there.
void AddNotice(Scene& s, GameObject& shop, SkinManager& manager) {
    GameObject& canvas = MakeLayer(s, "NoticeCanvas", shop, 14, true, false);
    const float dx = kPreviewColumnX - kCardWidth / 2;
    GameObject& notice =
        MakeObject(s, "NotEnoughCoins", canvas,
                   Centered(0.5f, 0.5f, 600, 104, dx, kPreviewPictureY - kCardHeight / 2));
    PlaceUpright(notice,
                 Centered(0.5f, 0.5f, 600, 104, kPreviewColumnX + kPreviewDx - kUprightWidth / 2,
                          kPreviewPictureY + kPreviewDy - kUprightHeight / 2));
    auto& image = notice.AddComponent<platform::Image>();
    image.color = kWarning.WithAlpha(0);  // saved faded out
    image.cornerRadius = 30;
    manager.NotEnoughCoins = &image;
    platform::Label& text = MakeLabel(s, "NotEnoughCoinsText", notice, Fill(), "Not enough coins!",
                                      48, kWhite.WithAlpha(0), true);
    text.gameObject().AddComponent<game::NoticeText>().notice = &image;
}

GameObject& AddShopPanel(Scene& s, SkinManager& manager) {
    GameObject& shop = MakeCanvas(s, "SkinMenu", 12, false);
    // The card is wider than a portrait phone shows at the menus' scale: there it is drawn
    // smaller, whole, with its close control and the preview's in reach.
    auto& layer = *shop.GetComponent<platform::Canvas>();
    layer.keepWidth = kCardWidth + 2 * kCardMargin;
    layer.keepHeight = kCardHeight + 2 * kCardMargin;
    // Upright it takes its narrow shape, as wide as a phone shows at that scale.
    layer.portraitKeepWidth = kUprightWidth + 2 * kCardMargin;
    layer.portraitKeepHeight = kUprightHeight + 2 * kCardMargin;
    shop.AddComponent<game::DefaultSkin>();
    MakeBox(s, "SkinMenu Dim", shop, Fill(), kDim, 0);
    GameObject& card =
        MakeBox(s, "SkinMenu Card", shop, Centered(0.5f, 0.5f, kCardWidth, kCardHeight), kCard, 24);
    PlaceUpright(card, Centered(0.5f, 0.5f, kUprightWidth, kUprightHeight));
    platform::Label& title = MakeLabel(s, "SkinMenu Title", card, At(400, kHeaderY, 700, 100),
                                       "FACE SHOP", 72, kWhite, true);
    title.align = platform::TextAlign::Left;
    PlaceUpright(title.gameObject(), At(400, kUprightHeaderY, 700, 100));
    const Box balanceUpright = At(kUprightGridLeft + 200, kUprightBalanceY, 400, 86);
    manager.TotalCoinsFaceMenu = &MakeBalance(
        s, "FaceMenuBalance", card, At(1210, kHeaderY, 400, 86), 400, 86, "TotalCoinsFaceMenu",
        BIND_OPERATION(manager, SkinManager, PlusButtonSkins), &balanceUpright);
    platform::Button& close =
        MakeRoundButton(s, "SkinMenuClose", card, At(kCardWidth - 75, kHeaderY, 86, 86), "\u2715",
                        kClose, BIND_OPERATION(manager, SkinManager, SkinMenuClose));
    close.keyRole = platform::KeyRole::Back;
    PlaceUpright(close.gameObject(), At(kUprightWidth - 75, kUprightHeaderY, 86, 86));

    AddFaceGrid(s, card, manager);
    AddPreview(s, card, manager);

    GameObject* confirm = nullptr;
    GameObject& buyMenu = MakeModal(s, "BuyMenu", shop, 13, 820, 600, confirm);
    MakeLabel(s, "BuyMenu Title", *confirm, Centered(0.5f, 0.86f, 760, 110), "BUY THIS FACE?", 72,
              kWhite, true);
    auto& shows = buyMenu.AddComponent<game::PurchasePreview>();
    shows.face = &MakeImage(s, "BuyMenu Face", *confirm, Centered(0.5f, 0.62f, 170, 170), "face/1");
    MakeImage(s, "BuyMenu Coin", *confirm, Centered(0.5f, 0.4f, 56, 56, -95), kCoinSprite);
    shows.price = &MakeLabel(s, "BuyMenu Price", *confirm, Centered(0.5f, 0.4f, 200, 70, 10), "",
                             56, kGold, true);
    MakeButton(s, "BuyYes", *confirm, Centered(0.5f, 0.14f, 300, 100, -170), "YES", kPlay,
               BIND_OPERATION(manager, SkinManager, BuyYes))
        .keyRole = platform::KeyRole::Main;
    MakeButton(s, "BuyNo", *confirm, Centered(0.5f, 0.14f, 300, 100, 170), "NO", kMuted,
               BIND_OPERATION(manager, SkinManager, BuyNo))
        .keyRole = platform::KeyRole::Back;
    manager.BuyMenu = &buyMenu;

    manager.RewardSkin = &AddCoinOffer(s, "RewardSkin", shop, manager,
                                       BIND_OPERATION(manager, SkinManager, CloseRewardSkin));
    AddNotice(s, shop, manager);
    return shop;
}

void AddMainMenuControls(Scene& s, GameObject& mainMenu, SkinManager& manager) {
    manager.TotalCoins =
        &MakeBalance(s, "MenuBalance", mainMenu, {{1, 1}, {1, 1}, {-420, -120}, {-30, -30}}, 390,
                     90, "TotalCoins", BIND_OPERATION(manager, SkinManager, PlusButtonMenu));
    MakeButton(s, "SkinButton", mainMenu, Centered(0.5f, 0.2f, 460, 110), "FACE SHOP", kShop,
               BIND_OPERATION(manager, SkinManager, SkinButton));
    MakeButton(s, "QuitButton", mainMenu, {{1, 0}, {1, 0}, {-250, 30}, {-30, 120}}, "QUIT", kMuted,
               BIND_OPERATION(manager, SkinManager, QuitButton));
    manager.RewardMenu = &AddCoinOffer(s, "RewardMenu", mainMenu, manager,
                                       BIND_OPERATION(manager, SkinManager, CloseRewardMenu));
}

}  // namespace

SkinManager& AddShop(Scene& s, const Menus& menus) {
    auto& manager = s.CreateObject("SkinManager").AddComponent<SkinManager>();
    AddMainMenuControls(s, *menus.mainMenuCanvas, manager);
    manager.SkinMenu = &AddShopPanel(s, manager);
    manager.InGameCoins =
        &MakeBalance(s, "InGameBalance", *menus.inGameCanvas,
                     {{1, 1}, {1, 1}, {-330, -110}, {-30, -30}}, 300, 80, "InGameCoins", {});
    manager.GameEndCoins =
        &MakeLabel(s, "GameEndCoins", *menus.gameOverPanel, Centered(0.5f, 0.4f, 800, 70),
                   "Food Collected : 0", 48, kGold, true);
    return manager;
}

}  // namespace scene
