/*
 * Checks a script's presses before the run by listing the operations bound in the scene and
 * matching each name against them. A name passes only if it fits exactly one operation; otherwise
 * the first bad press yields a message, with a hint when a bound name is close.
 */
#include "app/runner/KnownControls.h"

#include <algorithm>

#include "app/runner/GameSession.h"
#include "platform/ui/Widgets.h"

namespace app {
namespace {

// Without a dot, find gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::string_view OperationOf(std::string_view qualified) {
    return qualified.substr(qualified.find('.') + 1);
}

bool Matches(std::string_view qualified, std::string_view name) {
    return name.find('.') == std::string_view::npos ? OperationOf(qualified) == name
                                                    : qualified == name;
}

// Edits (insert, delete, replace) that turn `a` into `b`, for a hint at a typo.
size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: row[j] holds the cost of turning the part of `a` read
    // so far into the first j characters of `b`. It starts as j insertions from an empty string.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since the next column needs it as
            // its diagonal.
            const size_t above = row[j];
            // The cheapest of deleting, inserting, or replacing, which is free when the characters
            // match. "Paly" to "Play" costs 2, as a swap counts as two replacements.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The bound name closest to `name`, when it is close enough to be a typo of it.
std::string Nearest(std::string_view name, const std::vector<std::string>& operations) {
    const bool qualified = name.find('.') != std::string_view::npos;
    // The right operation under the wrong class: name the class that has it.
    if (qualified)
        for (const std::string& op : operations)
            if (OperationOf(op) == OperationOf(name)) return op;
    std::string best;
    // One above the largest distance accepted, because the test below is strict. A 4-letter name
    // allows 2 edits, a 12-letter name 3. On a tie the earlier operation stays.
    size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
    for (const std::string& op : operations) {
        // A bare name is compared with bare operations, so a missing class doesn't count as edits.
        const std::string_view candidate = qualified ? std::string_view(op) : OperationOf(op);
        const size_t distance = EditDistance(name, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace

std::vector<std::string> BoundOperations(const platform::Scene& scene) {
    std::vector<std::string> operations;
    for (const auto& object : scene.Objects())
        for (const auto& component : object->Components()) {
            const auto* button = dynamic_cast<const platform::Button*>(component.get());
            if (!button || !button->onClick.IsSet()) continue;
            std::string qualified = button->onClick.QualifiedName();
            // CheckPresses counts matches, so a repeated entry would make a valid name look
            // ambiguous.
            if (std::find(operations.begin(), operations.end(), qualified) == operations.end())
                operations.push_back(std::move(qualified));
        }
    return operations;
}

std::string CheckPresses(const std::vector<ScriptAction>& script, std::string_view fileName,
                         const std::vector<std::string>& operations) {
    for (const ScriptAction& action : script) {
        if (action.kind != ActionKind::Press) continue;
        std::vector<std::string> matching;
        for (const std::string& op : operations)
            if (Matches(op, action.name)) matching.push_back(op);
        // Exactly one match is a usable press; none and several are told apart below.
        if (matching.size() == 1) continue;
        std::string message =
            std::string(fileName) + ":" + std::to_string(action.line) + ": press: ";
        if (matching.empty()) {
            message += "no control of the game is bound to '" + action.name + "'";
            if (const std::string hint = Nearest(action.name, operations); !hint.empty())
                message += " (did you mean " + hint + "?)";
        } else {
            std::string list;
            for (const std::string& op : matching)
                list += (list.empty() ? "" : ", ") + op;
            message += "'" + action.name + "' is bound on several classes (" + list +
                       "): write Class.Operation";
        }
        return message;
    }
    return {};
}

std::string CheckPressesAgainstGame(const std::vector<ScriptAction>& script,
                                    std::string_view fileName) {
    const bool presses = std::any_of(script.begin(), script.end(), [](const ScriptAction& a) {
        return a.kind == ActionKind::Press;
    });
    // A script without presses skips the cost of building a game.
    if (!presses) return {};
    // The controls do not depend on the seed or the arena's size: the smallest arena will do.
    GameSession session(1, 0.01f, nullptr);
    return CheckPresses(script, fileName, BoundOperations(session.Engine().GetScene()));
}

}  // namespace app
