/*
 * Gives the exit dialog's holder its shared instance and registers it.
 */
#include "menus/CloseAppUI.h"

#include "platform/content/Registry.h"

Instance<CloseAppUI> CloseAppUI::instance;

REGISTER_COMPONENT(CloseAppUI);
