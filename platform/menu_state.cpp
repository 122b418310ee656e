/*
 * Walks the menu tree depth first. A submenu's entry is disabled when the submenu has no entry
 * that is enabled, visible and not a separator. Recursing first means a submenu that was disabled
 * because it is empty counts as unavailable in its parent.
 */
#include "platform/menu_state.h"

#include <QAction>
#include <QMenu>

void DisableEmptySubmenus(QMenu* menu) {
  if (!menu) return;
  for (QAction* entry : menu->actions()) {
    QMenu* sub = entry->menu();
    if (!sub) continue;
    DisableEmptySubmenus(sub);
    bool any = false;
    for (const QAction* a : sub->actions())
      if (!a->isSeparator() && a->isEnabled() && a->isVisible()) any = true;
    if (!any) entry->setEnabled(false);
  }
}
