#pragma once
// SIGINT and SIGTERM end the application as Quit does, without questions: the handler only writes
// to a pipe, and the main thread's event loop does the rest.
#include <QObject>

namespace kn::shell {

class QuitSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; one object per process.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitRequested(int signal);

private:
    void drain();
};

}  // namespace kn::shell
