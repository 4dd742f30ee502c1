/*
 * Moves the operation choice between the radio buttons and an index into kOperationRadioIds;
 * FromControls returns the last checked index when several are, or -1 when none.
 */
#include "ui/RadioGroup.h"

namespace radiogroup {

void ToControls(IDialogView& view, int nIndex)
{
    for (int i = 0; i < static_cast<int>(kOperationRadioIds.size()); ++i) {
        view.SetCheck(kOperationRadioIds[static_cast<std::size_t>(i)], i == nIndex);
    }
}

int FromControls(const IDialogView& view)
{
    int nIndex = -1;
    for (int i = 0; i < static_cast<int>(kOperationRadioIds.size()); ++i) {
        if (view.IsChecked(kOperationRadioIds[static_cast<std::size_t>(i)]))
            nIndex = i;
    }
    return nIndex;
}

}  // namespace radiogroup
