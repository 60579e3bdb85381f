/*
 * Defines the window pointer, unsaved-changes flag and dialog directory the commands share.
 */
#include "app/appstate.h"

IctView* mainView = nullptr;
int16_t modifiedFlag = 0;
std::string lastDir = ".";
