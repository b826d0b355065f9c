#pragma once

#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "platform/async/clock.h"

class BackendClient;
class DialogPresenter;
class FilePicker;

// What the source questions page takes from the program: the backend, the dialogs and the file chooser it opens, and
// where its workbooks go (unset: the user's Downloads folder, else the working folder), and what time it is.
struct SourceBankPagesServices {
    BackendClient &backend;
    DialogPresenter &dialogs;
    FilePicker &files;
    AdminSourceQuestionsExcelService::DownloadsFolder downloadsFolder = {};
    Clock now = systemClock();
};
