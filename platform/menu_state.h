// Menus whose entries come and go with the state of a window.
#pragma once

class QMenu;

// Disables every submenu of `menu` that has no enabled entry (a submenu
// whose entries are all unavailable should not open onto nothing); a
// submenu with an enabled entry keeps the state its owner gave it.
void DisableEmptySubmenus(QMenu* menu);
