#pragma once
// MacroEditor: the editor of one macro (list of macros) or one query definition (list of
// queries), with insertable query keys and examples and a Test button that runs the macro
// at once or shows the query in test mode. TextBlockEditor: the editor of one text block, with
// insertable block references, placeholders and key names and its three kinds.

#include <QPointer>
#include <functional>

#include "tools/EntryDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The examples the macro editor offers: captions (current language) and the texts they insert.
inline constexpr int MacroExampleCount = 8;
inline constexpr int QueryExampleCount = 4;
QString MacroExampleCaption(int index);
QString MacroExampleText(int index);
QString QueryExampleCaption(int index);
QString QueryExampleText(int index);

class MacroEditor : public TEntryDialog
{
    Q_OBJECT
public:
    using TRunMacroEvent =
        std::function<void(QObject *sender, const QString &name, const QString &macroText, bool atFront)>;

    explicit MacroEditor(QWidget *parent = nullptr);
    ~MacroEditor() override;

    void LoadMacro(const QString &name, const QString &macroText, bool nameFixed);
    void LoadQuery(const QString &queryName, const QString &definition);
    void AddQueryName(const QString &name);
    QString GetMacroName() const;
    QString GetMacroText() const;
    QString GetQueryText() const;
    // "#Ask{" + the trimmed name + "}#".
    QString GetQueryName() const;
    bool QueryMode() const { return m_queryMode; }
    void ApplyMode();
    void TranslateExamples();

    void btnTestClick();
    void btnInsertQueryClick();
    void btnExampleClick();

    TRunMacroEvent OnRunMacro;

    QWidget *panMakro = nullptr, *panQuery = nullptr, *panMemo = nullptr, *panMakroBeispiel = nullptr,
            *panQueryBeispiel = nullptr;
    QLabel *lblMacroName = nullptr, *lblQueryName = nullptr, *lblSkript = nullptr, *lblAbfrage = nullptr,
           *lblMakroBeispiel = nullptr, *lblQueryBeispiel = nullptr;
    QLineEdit *edtMakroName = nullptr, *edtAskBegin = nullptr, *edtQueryName = nullptr, *edtAskEnd = nullptr;
    QPlainTextEdit *memMakro = nullptr;
    QComboBox *cbbAbfrage = nullptr, *cbbMacros = nullptr, *cbbQuery = nullptr;
    QPushButton *btnInsertQuery = nullptr, *btnMakroExample = nullptr, *btnQueryExample = nullptr,
                *btnTest = nullptr;

public slots:
    // A query name that a macro's query token could not reach is refused with a message.
    void accept() override;

protected:
    bool okAllowed() const override;
    QString blankInput(QWidget *&field) const override;

private:
    bool m_queryMode = false;
};

// The vocabulary the text-block editor offers.
QStringList TextBlockVariableItems();
QStringList TextBlockKeyItems();

class TextBlockEditor : public TEntryDialog
{
    Q_OBJECT
public:
    explicit TextBlockEditor(QWidget *parent = nullptr);
    ~TextBlockEditor() override;

    // Kinds: "" a new entry (counts as edited), "NIL" none of the three, else "D", "P", "E".
    void LoadEntry(const QString &name, const QString &text, const QString &kinds);
    void AddBlockName(const QString &name);
    QString GetEntryName() const;
    QString GetEntryText() const;
    QString GetEntryKinds() const;

    void btnBausteineClick();
    void btnVariableClick();
    void btnTasteClick();

    QLabel *lblTextName = nullptr, *lblText = nullptr, *lblBausteine = nullptr, *lblFixVariables = nullptr,
           *lblKeys = nullptr;
    QLineEdit *edtTextName = nullptr;
    QPlainTextEdit *memTextbaustein = nullptr;
    QComboBox *cbbBausteine = nullptr, *cbbFixVariables = nullptr, *cbbKeys = nullptr;
    QPushButton *btnBausteine = nullptr, *btnVariable = nullptr, *btnTaste = nullptr;
    QCheckBox *cbxDienst = nullptr, *cbxPrivat = nullptr, *cbxSonst = nullptr;

protected:
    bool okAllowed() const override;
    QString blankInput(QWidget *&field) const override;
};

inline QPointer<MacroEditor> macroEditor;
inline QPointer<TextBlockEditor> textBlockEditor;
