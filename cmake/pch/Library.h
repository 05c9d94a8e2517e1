// Precompiled once per build where TYM_PCH is on (the test build): the Qt and standard
// headers most files of the suite include. Every file still includes what it uses, so the
// plain build, without the option, compiles the same. Headers that declare names of the X
// window system (QGuiApplication and QApplication bring Display) stay out: with them every
// file would see those names.
#include <QString>
#include <QStringList>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QList>
#include <QFile>
#include <QHBoxLayout>
#include <QDateTime>
#include <QObject>
#include <QLineEdit>
#include <QWidget>
#include <QDir>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QTimer>
#include <QHeaderView>
#include <QByteArray>
#include <QMenu>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QColor>
#include <QTabWidget>
#include <QMouseEvent>
#include <QEvent>
#include <QTreeWidget>
#include <QThread>
#include <QScreen>
#include <QMessageBox>
#include <QTableWidget>
#include <QDate>
#include <QClipboard>
#include <QRadioButton>
#include <QGroupBox>
#include <QCoreApplication>
#include <QToolButton>
#include <QStandardPaths>
#include <QSpinBox>
#include <QHash>
#include <QDateEdit>
#include <QListWidget>
#include <QtGlobal>
#include <QAction>
#include <QPainter>
#include <QFileDialog>
#include <QCursor>
#include <QChar>
#include <QTemporaryDir>
#include <QProcess>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
