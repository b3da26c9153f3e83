#pragma once

#include <cstdint>
#include <string>

namespace fw {

class Dialog;

// Moves a dialog's fields into its controls or back, one call per field in
// the dialog's DoDataExchange. A number that does not read stops the
// exchange: the control takes the focus and the exchange reports failure.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_save(saveAndValidate) {}

    bool saving() const { return m_save; }
    bool failed() const { return m_failed; }

    void Text(uint32_t id, std::string& value);
    void Number(uint32_t id, int32_t& value);
    void Check(uint32_t id, bool& value);
    // The index of the checked button in the group of `firstId`; -1 for none.
    void Radio(uint32_t firstId, int& index);
    // The selected row of a list or combo box; -1 for none.
    void Selection(uint32_t id, int& index);

private:
    Dialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

}  // namespace fw
