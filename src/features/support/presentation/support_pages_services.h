#pragma once

class BackendClient;
class DialogPresenter;

// What the support screen takes from the program: the backend its tickets live on and the dialogs it opens.
struct SupportPagesServices {
    BackendClient &backend;
    DialogPresenter &dialogs;
};
