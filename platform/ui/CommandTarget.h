#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Commands by numeric id. Each target keeps a table of id -> handler and of
// id -> state updater; a route is the chain of targets one command passes
// (view, document, child frame, main frame, application). An id no target
// in the route handles is disabled: menus grey it, tool bars disable its
// button and its keys do nothing.
namespace fw {

// The state of one command, as an updater sets it for a menu item or button.
struct CommandUi {
    uint32_t id = 0;
    bool enabled = false;
    std::optional<bool> checked;  // unset: the updater left the check alone
};

class CommandTarget {
public:
    using RangeHandler = std::function<void(uint32_t id)>;
    using Updater = std::function<void(CommandUi&)>;

    virtual ~CommandTarget() = default;

    void OnCommand(uint32_t id, std::function<void()> handler);
    void OnCommandRange(uint32_t first, uint32_t last, RangeHandler handler);
    void OnUpdateCommand(uint32_t id, Updater updater);
    void OnUpdateCommandRange(uint32_t first, uint32_t last, Updater updater);

    bool HasHandler(uint32_t id) const;
    const Updater* FindUpdater(uint32_t id) const;
    // Runs the handler of id; false when this target has none.
    bool RunHandler(uint32_t id) const;

private:
    template <typename F>
    struct Entry {
        uint32_t first;
        uint32_t last;
        F function;
    };
    std::vector<Entry<RangeHandler>> m_handlers;
    std::vector<Entry<Updater>> m_updaters;
};

class CommandRoute {
public:
    // Null targets (a view without a document, no active child) are skipped.
    explicit CommandRoute(std::vector<CommandTarget*> targets);

    // The first updater on the route decides, starting from "enabled when
    // some target handles the id".
    CommandUi Query(uint32_t id) const;
    // Runs the first handler on the route when the command is enabled;
    // false when it is disabled or nobody handles it.
    bool Execute(uint32_t id) const;

private:
    std::vector<CommandTarget*> m_targets;
};

}  // namespace fw
