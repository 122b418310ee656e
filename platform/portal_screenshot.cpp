/*
 * Takes a screenshot through the desktop portal over D-Bus and turns the file it names into a
 * 24-bit engine picture. PortalScreenshot subscribes a TPortalResponse to the Response signal on
 * the request path it predicts from the bus's unique name and a fresh token. It then calls
 * Screenshot asynchronously and runs a local event loop until the call's reply, the Response
 * signal or a single-shot timer stops it. When the reply names another path, a second subscription
 * listens there too. The response's uri becomes a local path that the engine reads, and a paletted
 * result is copied to 24 bits.
 */
#include "platform/portal_screenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include "engine/pixel_graphic.h"
#include "platform/file_url.h"
#include "platform/paths.h"

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Receives the Response signal of one request path.
class TPortalResponse : public QObject {
  Q_OBJECT
 public:
  bool answered = false;
  // Starts nonzero, so a receiver that never got an answer is not read as success; only 0 is
  // accepted further down.
  uint response = 2;
  QVariantMap results;

 signals:
  void Arrived();

 public slots:
  void Response(uint code, const QVariantMap& values) {
    // Only the first Response counts, so Arrived fires once even when two subscriptions feed the
    // same receiver.
    if (answered) return;
    answered = true;
    response = code;
    results = values;
    emit Arrived();
  }
};

// Listens for Response on one request path while it lives.
class TResponseSubscription {
 public:
  // Connects here and disconnects in the destructor, so the signal is heard exactly while the
  // object lives; declared after the receiver, it is destroyed before it.
  TResponseSubscription(QDBusConnection& bus, const QString& path, TPortalResponse* receiver)
      : fBus(bus), fPath(path), fReceiver(receiver) {
    fBus.connect(kPortalService, fPath, kRequestInterface, QStringLiteral("Response"), fReceiver,
                 SLOT(Response(uint, QVariantMap)));
  }
  ~TResponseSubscription() {
    fBus.disconnect(kPortalService, fPath, kRequestInterface, QStringLiteral("Response"), fReceiver,
                    SLOT(Response(uint, QVariantMap)));
  }
  TResponseSubscription(const TResponseSubscription&) = delete;
  TResponseSubscription& operator=(const TResponseSubscription&) = delete;

 private:
  // A reference: the connection must outlive the subscription.
  QDBusConnection& fBus;
  QString fPath;
  TPortalResponse* fReceiver;
};

QString FreshToken() {
  // 64 random bits as 16 zero-padded lowercase hex digits after the prefix, so 0xab gives
  // "vistamo_00000000000000ab".
  return QStringLiteral("vistamo_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

std::unique_ptr<TPixelGraphic> Fail(QString* reason, const QString& why) {
  if (reason) *reason = why;
  return nullptr;
}

// A paletted picture as a 24-bit one of the same colours.
std::unique_ptr<TPixelGraphic> TrueColourCopy(const TPixelGraphic& source) {
  auto copy = std::make_unique<TPixelGraphic>();
  copy->SetSize(source.Width(), source.Height(), cr24Bit);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) copy->SetColor(x, y, source.Colors(x, y));
  return copy;
}

}  // namespace

QString PortalRequestPath(const QString& uniqueName, const QString& token) {
  QString sender = uniqueName;
  // D-Bus path elements take only letters, digits and underscores, so the colon is dropped and
  // dots become underscores.
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + token;
}

std::unique_ptr<TPixelGraphic> PortalScreenshot(QDBusConnection& bus, QString* reason, int timeoutMs) {
  if (reason) reason->clear();
  if (!bus.isConnected()) return Fail(reason, QStringLiteral("no session bus"));

  const QString token = FreshToken();
  TPortalResponse receiver;
  // Subscribed before the call, so an answer that overtakes the call's reply is not lost.
  const QString expectedPath = PortalRequestPath(bus.baseService(), token);
  TResponseSubscription expected(bus, expectedPath, &receiver);

  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshotInterface,
                                                     QStringLiteral("Screenshot"));
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  options.insert(QStringLiteral("interactive"), false);
  // The empty string is the parent-window argument: no window is named.
  call << QString() << options;

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&receiver, &TPortalResponse::Arrived, &loop, &QEventLoop::quit);
  // Started once before the call, so the reply and the answer together share one timeoutMs budget.
  timer.start(timeoutMs);

  QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  // The loop runs only if the reply has not already come, and quits on the timer, Arrived or the
  // finished reply, whichever is first.
  if (!watcher.isFinished()) loop.exec();
  // Neither the reply nor the answer came in time; an answer that arrived before the reply lets
  // the code go on.
  if (!receiver.answered && !watcher.isFinished()) return Fail(reason, QStringLiteral("the desktop portal did not answer"));

  std::unique_ptr<TResponseSubscription> returned;
  if (watcher.isFinished()) {
    QDBusPendingReply<QDBusObjectPath> reply = watcher;
    if (reply.isError()) return Fail(reason, QStringLiteral("the desktop portal failed: ") + reply.error().message());
    // Older portals choose the path themselves; the one they return is the one that answers.
    const QString path = reply.value().path();
    if (!path.isEmpty() && path != expectedPath) returned = std::make_unique<TResponseSubscription>(bus, path, &receiver);
  }
  // The reply came first; wait for the answer only for what is left of the timer.
  if (!receiver.answered && timer.isActive()) loop.exec();
  if (!receiver.answered) return Fail(reason, QStringLiteral("the desktop portal did not answer"));
  if (receiver.response != 0) return Fail(reason, QStringLiteral("the desktop refused the screenshot"));

  const QUrl uri(receiver.results.value(QStringLiteral("uri")).toString());
  // The results carry the file as a URI; no local path for it means no picture.
  const QString path = LocalPathOfUrl(uri);
  if (path.isEmpty()) return Fail(reason, QStringLiteral("the desktop portal gave no local file"));
  auto graphic = std::make_unique<TPixelGraphic>();
  try {
    graphic->LoadFromFile(EncodeFileName(path).toStdString());
    // The copy replaces the loaded picture, so the result is 24-bit in every case.
    if (graphic->ColorResolution() != cr24Bit) graphic = TrueColourCopy(*graphic);
  } catch (const std::exception& e) {
    return Fail(reason, QStringLiteral("the screenshot could not be read: ") + QString::fromUtf8(e.what()));
  }
  if (graphic->Width() <= 0 || graphic->Height() <= 0) return Fail(reason, QStringLiteral("the screenshot is empty"));
  return graphic;
}

std::unique_ptr<TPixelGraphic> PortalScreenshot(QString* reason, int timeoutMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return PortalScreenshot(bus, reason, timeoutMs);
}

#include "portal_screenshot.moc"
