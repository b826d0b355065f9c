/*
 * Builds QuestionPagesServices from the app-wide services, leaving folders and clock at their
 * defaults.
 */
#include "features/questions/presentation/question_pages_services.h"

#include "app/app_services.h"

QuestionPagesServices QuestionPagesServices::of(AppServices &services)
{
    return QuestionPagesServices{services.backend(), services.preferences(), services.dialogs(), services.filePicker()};
}
