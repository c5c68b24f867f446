#pragma once

#include <QApplication>

namespace quillgrid {

/// The application object: an error escaping any event handler ends up in the error box,
/// and the program goes on with the next event.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    static void keepNoSettings();
};

} // namespace quillgrid
