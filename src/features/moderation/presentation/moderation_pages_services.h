#pragma once

class BackendClient;
class DialogPresenter;

// What the review page and the review panel take from the program: the backend the reports live on and the dialogs
// they open (the note, the history and the confirmation of an exceptional approval).
struct ModerationPagesServices {
    BackendClient &backend;
    DialogPresenter &dialogs;
};
