#include "browser/help_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/box_parent.h"
#include "platform/window_place.h"

namespace {
struct THelpTopic {
  int context;
  const char* address;
};

// Topic numbers the program's menus and dialogs ask for.
constexpr THelpTopic kTopics[] = {
    {500, "qrc:/help/features.html#topic500"},
    {370, "qrc:/help/editing.html#topic370"},
    {380, "qrc:/help/editing.html#topic380"},
    {590, "qrc:/help/editing.html#topic590"},
};
}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), fHome(parent) {
  setWindowTitle(QStringLiteral("Vistamo Help"));
  resize(640, 560);

  auto* contents = new QPushButton(QStringLiteral("Contents"), this);
  auto* back = new QPushButton(QStringLiteral("Back"), this);
  auto* forward = new QPushButton(QStringLiteral("Forward"), this);
  fFind = new QLineEdit(this);
  fFind->setPlaceholderText(QStringLiteral("Find on this page"));
  fFind->setClearButtonEnabled(true);
  fBrowser = new QTextBrowser(this);
  // Pages of other sites open in the desktop's browser, not in here.
  fBrowser->setOpenExternalLinks(true);

  auto* bar = new QHBoxLayout;
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Find:"), this));
  bar->addWidget(fFind, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(fBrowser, 1);

  back->setEnabled(false);
  forward->setEnabled(false);
  connect(fBrowser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(fBrowser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(back, &QPushButton::clicked, fBrowser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, fBrowser, &QTextBrowser::forward);
  connect(contents, &QPushButton::clicked, this, &THelpWindow::ShowContents);
  connect(fFind, &QLineEdit::returnPressed, this, &THelpWindow::FindNext);
}

QUrl THelpWindow::ContentsUrl() { return QUrl(QStringLiteral("qrc:/help/contents.html")); }

QUrl THelpWindow::TopicUrl(int context) {
  for (const THelpTopic& topic : kTopics)
    if (topic.context == context) return QUrl(QString::fromLatin1(topic.address));
  return ContentsUrl();
}

void THelpWindow::Open(const QUrl& url) {
  fBrowser->setSource(url);
  // Asked for by a modal dialog's Help button, the help goes over that
  // dialog and takes input while the dialog waits; otherwise it belongs to
  // the window that made it.
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* owner = modal && modal != this && !isAncestorOf(modal) ? modal : fHome.data();
  // Over a stay-on-top window that asks (the editor, a tool window) the help
  // stays on top too, or it would open behind it.
  QWidget* asking = QApplication::activeWindow();
  const bool onTop = InStayOnTopWindow(owner) || (asking && asking != this && InStayOnTopWindow(asking));
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  if (parentWidget() != owner || flags != windowFlags()) {
    setParent(owner, flags);
    fPlaced = false;
  }
  if (!fPlaced) {
    // Over the program's window, and never beyond the screen's edges.
    PlaceOverOwner(this, parentWidget());
    fPlaced = true;
  }
  show();
  raise();
  activateWindow();
}

void THelpWindow::ShowContents() { Open(ContentsUrl()); }

void THelpWindow::ShowTopic(int context) { Open(TopicUrl(context)); }

void THelpWindow::ShowHelpOnHelp() { Open(QUrl(QStringLiteral("qrc:/help/using_help.html"))); }

void THelpWindow::ShowSearch(const QString& key) {
  Open(ContentsUrl());
  fFind->setText(key);
  fFind->setFocus();
  fFind->selectAll();
  if (!key.isEmpty()) FindNext();
}

void THelpWindow::FindNext() {
  const QString key = fFind->text();
  if (key.isEmpty()) return;
  if (fBrowser->find(key)) return;
  // Past the last match: start again from the top of the page.
  fBrowser->moveCursor(QTextCursor::Start);
  fBrowser->find(key);
}
