/*
 * Maps command ids to handlers and state updaters, and walks a chain of targets to find them.
 * Single ids are stored as ranges of one, so both tables share one search. Query works out whether
 * a command is enabled, and Execute asks it first, so a disabled command does not run even when a
 * target handles it.
 */
#include "platform/ui/CommandTarget.h"

#include <algorithm>

namespace fw {
namespace {

template <typename Entries>
auto FindEntry(const Entries& entries, uint32_t id) {
    // Both ends are inclusive and the earliest registration wins: with 100-110 added before 105,
    // id 105 goes to the range.
    return std::find_if(entries.begin(), entries.end(),
                        [id](const auto& entry) { return id >= entry.first && id <= entry.last; });
}

}  // namespace

void CommandTarget::OnCommand(uint32_t id, std::function<void()> handler) {
    OnCommandRange(id, id, [handler = std::move(handler)](uint32_t) { handler(); });
}

void CommandTarget::OnCommandRange(uint32_t first, uint32_t last, RangeHandler handler) {
    m_handlers.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateCommand(uint32_t id, Updater updater) {
    OnUpdateCommandRange(id, id, std::move(updater));
}

void CommandTarget::OnUpdateCommandRange(uint32_t first, uint32_t last, Updater updater) {
    m_updaters.push_back({first, last, std::move(updater)});
}

bool CommandTarget::HasHandler(uint32_t id) const { return FindEntry(m_handlers, id) != m_handlers.end(); }

const CommandTarget::Updater* CommandTarget::FindUpdater(uint32_t id) const {
    auto found = FindEntry(m_updaters, id);
    // Points into the vector, so it holds only until the next updater is registered on this
    // target.
    return found != m_updaters.end() ? &found->function : nullptr;
}

bool CommandTarget::RunHandler(uint32_t id) const {
    auto found = FindEntry(m_handlers, id);
    if (found == m_handlers.end()) {
        return false;
    }
    found->function(id);
    return true;
}

CommandRoute::CommandRoute(std::vector<CommandTarget*> targets) : m_targets(std::move(targets)) {
    std::erase(m_targets, nullptr);
}

CommandUi CommandRoute::Query(uint32_t id) const {
    CommandUi ui;
    ui.id = id;
    // Set before an updater runs, so one that touches just the check mark leaves this default
    // standing.
    ui.enabled = std::any_of(m_targets.begin(), m_targets.end(),
                             [id](const CommandTarget* target) { return target->HasHandler(id); });
    for (const CommandTarget* target : m_targets) {
        if (const CommandTarget::Updater* updater = target->FindUpdater(id)) {
            (*updater)(ui);
            break;
        }
    }
    return ui;
}

bool CommandRoute::Execute(uint32_t id) const {
    if (!Query(id).enabled) {
        return false;
    }
    // any_of stops at the first target that handles the id; if an updater enabled an id nobody
    // handles, the result is false.
    return std::any_of(m_targets.begin(), m_targets.end(),
                       [id](const CommandTarget* target) { return target->RunHandler(id); });
}

}  // namespace fw
