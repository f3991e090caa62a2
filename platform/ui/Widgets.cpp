/*
 * Turns anchors and offsets into rectangles, and edits text fields without splitting a UTF-8
 * character. A rectangle is resolved by climbing from the widget to its canvas, then applying the
 * layouts back down from the root area. Text enters a field only through SanitizeText, and the
 * caret is a byte offset that every edit leaves on a character boundary, which the next edit
 * relies on.
 */
#include "platform/ui/Widgets.h"

#include <vector>

#include "platform/scene/GameObject.h"

namespace platform {

namespace {

/// Places a box by its anchors and offsets inside `parent`.
template <typename Layout>
Rect Place(const Rect& parent, const Layout& layout) {
    // In a parent at x 0 and 1920 wide, anchors of 0.5 with offsets -50 and 50 give x0 = 910 and
    // x1 = 1010, a box 100 wide. Corners that cross give a size of 0, not a negative one.
    const float x0 = parent.x + parent.width * layout.anchorMin.x + layout.offsetMin.x;
    const float y0 = parent.y + parent.height * layout.anchorMin.y + layout.offsetMin.y;
    const float x1 = parent.x + parent.width * layout.anchorMax.x + layout.offsetMax.x;
    const float y1 = parent.y + parent.height * layout.anchorMax.y + layout.offsetMax.y;
    return {x0, y0, x1 - x0 > 0 ? x1 - x0 : 0, y1 - y0 > 0 ? y1 - y0 : 0};
}

/// The objects from the widget up to (not including) its canvas, and that canvas if any.
const Canvas* ChainToCanvas(const GameObject& widget, std::vector<const GameObject*>& chain) {
    for (const Transform* t = &widget.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        // Returns before the canvas's own object is added, so a layout on that object has no
        // effect. Without a canvas the chain runs to the topmost ancestor.
        if (const Canvas* canvas = o.GetComponent<Canvas>()) return canvas;
        chain.push_back(&o);
    }
    return nullptr;
}

Rect LayOut(const std::vector<const GameObject*>& chain, float rootWidth, float rootHeight) {
    // Decided once from the root area, so every level makes the same choice even when a panel in
    // between has another shape.
    const bool portrait = IsPortrait(rootWidth, rootHeight);
    Rect rect{0, 0, rootWidth, rootHeight};
    // The chain starts at the widget, so it is walked backwards: each parent's rectangle must be
    // known before its child's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectLayout* layout = (*it)->GetComponent<RectLayout>();
        if (!layout) continue;
        rect = portrait && layout->portrait ? Place(rect, *layout->portrait) : Place(rect, *layout);
    }
    return rect;
}

}  // namespace

Rect ResolveRectIn(const GameObject& widget, float rootWidth, float rootHeight) {
    std::vector<const GameObject*> chain;
    ChainToCanvas(widget, chain);
    return LayOut(chain, rootWidth, rootHeight);
}

Rect ResolveRect(const GameObject& widget) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = ChainToCanvas(widget, chain);
    return LayOut(chain, canvas ? canvas->referenceWidth : 1920,
                  canvas ? canvas->referenceHeight : 1080);
}

bool Button::Press() {
    if (!interactable || !gameObject().IsLive()) return false;
    return onClick.Invoke();
}

std::string SanitizeText(std::string_view text, int limit,
                         const std::function<bool(uint32_t)>& keep) {
    std::string out;
    int count = 0;
    size_t i = 0;
    // The limit counts kept characters, not bytes; zero or less gives an empty string.
    while (i < text.size() && count < limit) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        // The length is checked first, so a sequence cut off at the end of the text is never read
        // past it.
        bool valid = len != 0 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid) {
            static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
            // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and so are refused.
            valid = cp >= kMinForLength[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!valid) {
            // Skipping the whole claimed length could swallow good text: in E2 41 only E2 is
            // dropped, and the 'A' after it is kept.
            ++i;  // skip one byte and resynchronise
            continue;
        }
        // U+2028 and U+2029 are line and paragraph separators, which would break a one-line field.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
        if (!control && (!keep || keep(cp))) {
            out.append(text.substr(i, len));
            ++count;
        }
        i += len;
    }
    return out;
}

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts the bytes that start a character, which is exact only for valid UTF-8, as the field's
// text is.
int CountCharacters(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

}  // namespace

void InputField::SetText(std::string_view text) {
    text_ = SanitizeText(text, characterLimit);
    caret_ = text_.size();
}

void InputField::Type(std::string_view typed) {
    // A limit lowered below the text's length keeps the text as it is and adds nothing.
    const int room = characterLimit - CountCharacters(text_);
    if (room <= 0) return;
    const std::string clean = SanitizeText(typed, room);
    text_.insert(caret_, clean);
    caret_ += clean.size();
}

void InputField::Backspace() {
    if (caret_ == 0) return;
    // For a two-byte character ending at caret 2, start moves from 1 back to 0 and both bytes go.
    size_t start = caret_ - 1;
    while (start > 0 && IsContinuation(text_[start]))
        --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
}

void InputField::Delete() {
    if (caret_ >= text_.size()) return;
    size_t end = caret_ + 1;
    while (end < text_.size() && IsContinuation(text_[end]))
        ++end;
    text_.erase(caret_, end - caret_);
}

void InputField::MoveCaret(int characters) {
    // Each step moves at least one byte, then on past continuation bytes to the next boundary.
    // Steps left over at either end of the text are dropped.
    for (; characters < 0 && caret_ > 0; ++characters)
        do
            --caret_;
        while (caret_ > 0 && IsContinuation(text_[caret_]));
    for (; characters > 0 && caret_ < text_.size(); --characters)
        do
            ++caret_;
        while (caret_ < text_.size() && IsContinuation(text_[caret_]));
}

}  // namespace platform
