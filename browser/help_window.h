// The program's help: HTML pages built into the program, shown in a window of
// their own with a find field. Topic numbers used by the menus map to anchors.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // The contents page ("Contents", F1).
  void ShowContents();
  // The page and place of a topic number; unknown numbers show the contents.
  void ShowTopic(int context);
  // How the help window itself is used.
  void ShowHelpOnHelp();
  // The contents with `key` in the find field, the first match selected.
  void ShowSearch(const QString& key);

  // Where a topic number leads (an address of the built-in pages).
  static QUrl TopicUrl(int context);
  static QUrl ContentsUrl();

  QTextBrowser* Browser() const { return fBrowser; }
  QLineEdit* FindField() const { return fFind; }

 private:
  void Open(const QUrl& url);
  void FindNext();

  QTextBrowser* fBrowser = nullptr;
  QLineEdit* fFind = nullptr;
  bool fPlaced = false;
  // The window that made it, its owner whenever no modal dialog asks.
  QPointer<QWidget> fHome;
};
