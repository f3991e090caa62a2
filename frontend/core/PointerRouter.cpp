/*
 * Tracks every pointer that is down and turns its travel into control actions. Down hit-tests the
 * last drawn list and ties a new record to the control it finds, Move updates the position and Up
 * removes the record. The query methods compute their answers from these records on each call, so
 * nothing has to be kept in step with them. Refresh makes a record inert once its control stops
 * being live.
 */
#include "frontend/core/PointerRouter.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace frontend {
namespace {

bool Live(const platform::Ref<platform::Component>& ref) {
    const platform::Component* c = ref.Get();
    return c && c->gameObject().IsLive();
}

}  // namespace

PointerRouter::Pointer* PointerRouter::Find(PointerId id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Checks Live on each call, so a stick that vanished since the last Refresh already reads as not
// held.
const PointerRouter::Pointer* PointerRouter::StickPointer() const {
    for (const Pointer& p : pointers_)
        if (p.kind == TargetKind::Stick && Live(p.control)) return &p;
    return nullptr;
}

bool PointerRouter::Same(const HitTarget* target, const Pointer& p) {
    return target && target->kind == p.kind && target->control == p.control;
}

void PointerRouter::Down(PointerId id, float x, float y, const DrawList& list) {
    // A release the window never reported: the pointer starts over and presses nothing.
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
    Pointer p;
    p.id = id;
    p.baseX = p.x = x;
    p.baseY = p.y = y;
    const HitTarget* target = HitTest(list, x, y);
    // A press that lands on anything but a text field, empty space included, takes the focus away.
    if (!target || target->kind != TargetKind::Field) focused_.Reset();
    if (target && target->kind != TargetKind::Blocker && Live(target->control)) {
        // The first finger keeps the stick. A second one landing on it keeps the default Blocker
        // kind, so it cannot move the base or the knob.
        const bool stickTaken = target->kind == TargetKind::Stick && StickHeld();
        if (!stickTaken) {
            p.kind = target->kind;
            p.control = target->control;
            p.holdButton = target->holdButton;
            p.stickRadius = target->stickRadiusPixels;
        }
        if (target->kind == TargetKind::Field)
            focused_ = static_cast<platform::InputField*>(target->control.Get());
    }
    // The record is stored even when nothing was hit, so a finger that went down on empty space
    // stays inert if it later slides onto a button.
    pointers_.push_back(std::move(p));
}

void PointerRouter::Move(PointerId id, float x, float y, const DrawList& list) {
    const HitTarget* target = HitTest(list, x, y);
    // Hover is settled before the lookup below because the mouse moves without being down and then
    // has no record.
    if (id == kMousePointer) {
        const bool hoverable =
            target && (target->kind == TargetKind::Button || target->kind == TargetKind::Hold);
        hovered_ = hoverable ? target->control.Id() : platform::InstanceId{};
    }
    Pointer* p = Find(id);
    if (!p) return;
    p->x = x;
    p->y = y;
    p->over = Same(target, *p);
}

void PointerRouter::Up(PointerId id, float x, float y, const DrawList& list) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    // A copy, since erase invalidates the iterator. The record is gone before Press runs, so
    // whatever the press sets off already sees this pointer as released.
    const Pointer p = *it;
    pointers_.erase(it);
    if (p.kind != TargetKind::Button || !Same(HitTest(list, x, y), p)) return;
    if (auto* button = static_cast<platform::Button*>(p.control.Get())) button->Press();
}

void PointerRouter::Cancel() {
    pointers_.clear();
    hovered_ = {};
}

void PointerRouter::Refresh() {
    for (Pointer& p : pointers_)
        if (p.kind != TargetKind::Blocker && !Live(p.control)) {
            // The record is kept rather than erased because the finger is still down. As a Blocker
            // it no longer counts as holding the stick, so another finger may take it.
            p.kind = TargetKind::Blocker;  // inert until it comes up
            p.control.Reset();
        }
    if (focused_ && !focused_->gameObject().IsLive()) focused_.Reset();
}

StickAxes PointerRouter::Stick() const {
    const Pointer* p = StickPointer();
    if (!p) return {};
    // The drag is measured from where the finger went down, not from the control's centre: down at
    // x 100 and now at x 130 gives 30 pixels, and a press without movement gives no drag.
    return StickFromDrag(p->x - p->baseX, p->y - p->baseY, p->stickRadius);
}

platform::Vector2 PointerRouter::StickBase() const {
    const Pointer* p = StickPointer();
    return p ? platform::Vector2{p->baseX, p->baseY} : platform::Vector2{};
}

platform::Vector2 PointerRouter::StickKnob() const {
    const Pointer* p = StickPointer();
    if (!p) return {};
    return StickBase() + KnobOffset(p->x - p->baseX, p->y - p->baseY, p->stickRadius);
}

platform::InstanceId PointerRouter::StickControl() const {
    const Pointer* p = StickPointer();
    return p ? p->control.Id() : platform::InstanceId{};
}

bool PointerRouter::Holding(std::string_view button) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) {
        return p.kind == TargetKind::Hold && p.holdButton == button && Live(p.control);
    });
}

std::vector<std::string> PointerRouter::HeldButtons() const {
    std::vector<std::string> held;
    for (const Pointer& p : pointers_)
        if (p.kind == TargetKind::Hold && Live(p.control) &&
            std::find(held.begin(), held.end(), p.holdButton) == held.end())
            held.push_back(p.holdButton);
    return held;
}

ControlLook PointerRouter::LookOf(platform::InstanceId control) const {
    // Without this check a null id would equal an empty hovered_ and come back as Hovered.
    if (!control) return ControlLook::Normal;
    // A button looks pressed only while the pointer is over it, which is also when letting go
    // would press it. A Hold control stays pressed after the finger slides off, as Holding ignores
    // `over` too.
    for (const Pointer& p : pointers_)
        if (p.control.Id() == control && p.kind != TargetKind::Blocker &&
            (p.over || p.kind == TargetKind::Hold))
            return ControlLook::Pressed;
    return hovered_ == control ? ControlLook::Hovered : ControlLook::Normal;
}

}  // namespace frontend
