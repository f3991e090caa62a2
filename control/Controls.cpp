/*
 * Carries out one parsed script action on a running engine and tells the caller whether to go on,
 * write a report or stop. Presses and typed text search the scene at the moment they are applied,
 * and the helpers return a reason as text, empty for success, which ApplyAction logs with the
 * script's line. Axis and button actions go straight to the engine's input object. Ending an ad
 * needs the object the caller may pass in.
 */
#include "control/Controls.h"

#include <algorithm>
#include <vector>

#include "platform/ads/SimulatedAds.h"
#include "platform/ui/Widgets.h"

namespace app {

std::string PressControl(platform::Scene& scene, std::string_view name) {
    std::vector<platform::Button*> matching;
    std::vector<std::string> operations;
    for (platform::Button* button : scene.FindAll<platform::Button>()) {
        if (!button->onClick.IsSet() || !button->onClick.Matches(name)) continue;
        matching.push_back(button);
        // Names are collected without repeats, so two buttons bound to the same Class.Operation
        // count as one operation; only a bare name that matches different classes is refused as
        // ambiguous.
        const std::string qualified = button->onClick.QualifiedName();
        if (std::find(operations.begin(), operations.end(), qualified) == operations.end())
            operations.push_back(qualified);
    }
    if (matching.empty()) return "no live control is bound to '" + std::string(name) + "'";
    if (operations.size() > 1) {
        std::string list;
        for (const auto& op : operations)
            list += (list.empty() ? "" : ", ") + op;
        return "'" + std::string(name) + "' is bound on several classes (" + list +
               "): write Class.Operation";
    }
    // Several controls may call the same operation; a press reaches one of them, as a tap would.
    for (platform::Button* button : matching)
        if (button->Press()) return {};
    // Reached when Press returned false on every matching button.
    return "the control bound to '" + std::string(name) + "' did not respond";
}

std::string TypeIntoField(platform::Scene& scene, std::string_view text) {
    const std::vector<platform::InputField*> fields = scene.FindAll<platform::InputField>();
    if (fields.empty()) return "no live text field";
    // With several fields nothing is typed, because the action carries only the text and no field
    // name to choose by.
    if (fields.size() > 1)
        return std::to_string(fields.size()) + " live text fields: cannot tell which one";
    fields.front()->Type(text);
    return {};
}

}  // namespace app

namespace app {

AfterAction ApplyAction(const ScriptAction& action, platform::Engine& engine, platform::ILog& log,
                        platform::ads::SimulatedAds* ads) {
    platform::Input& input = engine.GetInput();
    switch (action.kind) {
        case ActionKind::Press:
            if (std::string why = PressControl(engine.GetScene(), action.name); !why.empty())
                log.Warning("script line " + std::to_string(action.line) + ": press " +
                            action.name + ": " + why);
            break;
        case ActionKind::Axis:
            input.SetAxis(platform::Input::kHorizontal, action.h);
            input.SetAxis(platform::Input::kVertical, action.v);
            break;
        case ActionKind::Hold:
            input.SetButton(action.name, true);
            break;
        case ActionKind::Release:
            input.SetButton(action.name, false);
            break;
        case ActionKind::Type:
            if (std::string why = TypeIntoField(engine.GetScene(), action.name); !why.empty())
                log.Warning("script line " + std::to_string(action.line) + ": type: " + why);
            break;
        case ActionKind::Ad: {
            using platform::ads::AdEnd;
            // ParseAction lets through only the words in kAdEnds, so the last branch means "fail";
            // an action built by hand with another word would also end as Fail.
            const AdEnd end = action.name == "finish" ? AdEnd::Finish
                              : action.name == "skip" ? AdEnd::Skip
                                                      : AdEnd::Fail;
            // A null `ads` is reported the same way as a video that could not be ended.
            if (!ads || !ads->EndShown(end))
                log.Error("script line " + std::to_string(action.line) + ": ad " + action.name +
                          ": no video is on show");
            break;
        }
        case ActionKind::Report:
            return AfterAction::Report;
        case ActionKind::Quit:
            return AfterAction::Quit;
    }
    // A press, typed text or ad that failed also ends here: it is logged and the run goes on.
    return AfterAction::Continue;
}

}  // namespace app
