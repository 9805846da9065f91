// The look of the program's message boxes, also given to the boxes that the
// toolkit's dialogs show of their own: no icon, plain buttons, Arial 9.75,
// and wide enough for the whole title beside the title bar's buttons.
#pragma once

class QMessageBox;

void meldingsvorm(QMessageBox& box);
