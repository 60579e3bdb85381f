#include "app/appstate.h"

IctView* mainView = nullptr;
ModifiedFlag modifiedFlag;
std::string lastDir = ".";
