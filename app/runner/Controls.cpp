/*
 * Collects the scene's buttons whose click is bound to the given operation, then presses them in
 * turn until one responds. The name has to settle on a single operation before any button is
 * pressed, so an ambiguous name changes nothing.
 */
#include "app/runner/Controls.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Widgets.h"

namespace app {

std::string PressControl(platform::Scene& scene, std::string_view name) {
    std::vector<platform::Button*> matching;
    std::vector<std::string> operations;
    for (platform::Button* button : scene.FindAll<platform::Button>()) {
        if (!button->onClick.IsSet() || !button->onClick.Matches(name)) continue;
        matching.push_back(button);
        const std::string qualified = button->onClick.QualifiedName();
        // Two buttons bound to the same Class.Operation count once here, so they don't make a bare
        // name ambiguous; two classes sharing an operation name do.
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
    return "the control bound to '" + std::string(name) + "' did not respond";
}

}  // namespace app
