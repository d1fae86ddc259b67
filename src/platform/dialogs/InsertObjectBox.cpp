/*
 * Builds the insert-object dialog and keeps its OK button and result text in step with the user's
 * choice. Two radio buttons pick a page of a stacked widget: the list of offered kinds, or a file
 * field with a link box. answer() turns the current page's widgets into an InsertObjectAnswer,
 * falling back to the cancelled answer when nothing usable is chosen. updateResult calls it after
 * every change, enabling OK only when that answer is accepted and describing what OK will insert,
 * so the caller's answer() matches what OK was enabled for.
 */
#include "platform/dialogs/InsertObjectBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace platform::dialogs {

InsertObjectBox::InsertObjectBox(const InsertObjectRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request) {
    setWindowTitle(QStringLiteral("Insert Object"));

    m_createNew = new QRadioButton(QStringLiteral("Create &New"), this);
    m_createFromFile = new QRadioButton(QStringLiteral("Create from &File"), this);
    // The toggled connection is made later, so this setter does not run showSource; the
    // constructor's last call does that.
    m_createNew->setChecked(true);

    // Page one: the kinds of document the desktop has an application for.
    auto* newPage = new QWidget(this);
    auto* newLayout = new QVBoxLayout(newPage);
    newLayout->setContentsMargins(0, 0, 0, 0);
    auto* kindsLabel = new QLabel(QStringLiteral("Object &Type:"), newPage);
    m_kinds = new QListWidget(newPage);
    kindsLabel->setBuddy(m_kinds);
    newLayout->addWidget(kindsLabel);
    for (const NewObjectKind& kind : m_request.kinds) {
        m_kinds->addItem(kind.description);
    }
    // With no kinds the list has no current row; answer() then cancels and OK stays disabled.
    if (m_kinds->count() > 0) {
        m_kinds->setCurrentRow(0);
    }
    newLayout->addWidget(m_kinds);

    // Page two: a file, embedded or linked.
    auto* filePage = new QWidget(this);
    auto* fileLayout = new QGridLayout(filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = new QLabel(QStringLiteral("Fil&e:"), filePage);
    m_fileName = new QLineEdit(filePage);
    fileLabel->setBuddy(m_fileName);
    fileLayout->addWidget(fileLabel, 0, 0, 1, 2);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), filePage);
    m_link = new QCheckBox(QStringLiteral("&Link"), filePage);
    fileLayout->addWidget(m_fileName, 1, 0, 1, 2);
    fileLayout->addWidget(m_browse, 2, 0);
    fileLayout->addWidget(m_link, 2, 1);
    fileLayout->setRowStretch(3, 1);

    // Pages are added in this order, so index 0 is the kinds list and index 1 the file page, as
    // showSource expects.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(newPage);
    m_pages->addWidget(filePage);

    auto* resultBox = new QGroupBox(QStringLiteral("Result"), this);
    auto* resultLayout = new QVBoxLayout(resultBox);
    m_result = new QLabel(resultBox);
    m_result->setWordWrap(true);
    resultLayout->addWidget(m_result);

    m_buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);

    auto* sources = new QVBoxLayout;
    sources->addWidget(m_createNew);
    sources->addWidget(m_createFromFile);
    sources->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addLayout(sources, 0, 0);
    layout->addWidget(m_pages, 0, 1);
    layout->addWidget(m_buttons, 0, 2);
    layout->addWidget(resultBox, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // Only Create New's toggled signal is connected. Both radio buttons share this parent and are
    // auto-exclusive, so checking either one toggles it.
    connect(m_createNew, &QRadioButton::toggled, this, &InsertObjectBox::showSource);
    connect(m_kinds, &QListWidget::currentRowChanged, this, &InsertObjectBox::updateResult);
    // Double-clicking a kind accepts the dialog only when OK is enabled, so it cannot skip the
    // check that enables OK.
    connect(m_kinds, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_buttons->button(QDialogButtonBox::Ok)->isEnabled()) {
            accept();
        }
    });
    connect(m_fileName, &QLineEdit::textChanged, this, &InsertObjectBox::updateResult);
    connect(m_link, &QCheckBox::toggled, this, &InsertObjectBox::updateResult);
    connect(m_browse, &QPushButton::clicked, this, &InsertObjectBox::browse);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Run once to show the right page, focus its widget and set OK and the result text before the
    // dialog appears.
    showSource();
}

InsertObjectAnswer InsertObjectBox::answer() const {
    if (m_createNew->isChecked()) {
        const int row = m_kinds->currentRow();
        // The row is -1 when the list is empty or nothing is selected.
        if (row < 0 || row >= m_request.kinds.size()) {
            return InsertObjectAnswer::cancel();
        }
        return InsertObjectAnswer::createNew(m_request.kinds.at(row).mimeType);
    }
    // Trimmed, so a name of only spaces counts as none, and "  a.txt " comes back as "a.txt".
    const QString fileName = m_fileName->text().trimmed();
    if (fileName.isEmpty()) {
        return InsertObjectAnswer::cancel();
    }
    return InsertObjectAnswer::fromFile(
        fileName, m_link->isChecked() ? ObjectLinking::Linked : ObjectLinking::Embedded);
}

void InsertObjectBox::showSource() {
    m_pages->setCurrentIndex(m_createNew->isChecked() ? 0 : 1);
    (m_createNew->isChecked() ? static_cast<QWidget*>(m_kinds) : m_fileName)->setFocus();
    updateResult();
}

void InsertObjectBox::browse() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Browse"), m_fileName->text());
    if (!chosen.isEmpty()) {
        m_fileName->setText(chosen);
    }
}

void InsertObjectBox::updateResult() {
    const InsertObjectAnswer choice = answer();
    // OK is enabled exactly when answer() would return an accepted answer.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(choice.accepted);
    if (!choice.accepted) {
        m_result->setText(m_createNew->isChecked()
                              ? QStringLiteral("No kind of document has an application here.")
                              : QStringLiteral("Type or browse for the file to insert."));
        return;
    }
    if (choice.source == ObjectSource::CreateNew) {
        // An accepted CreateNew answer means answer() found the current row within kinds, so this
        // index is in range.
        const NewObjectKind& kind = m_request.kinds.at(m_kinds->currentRow());
        m_result->setText(QStringLiteral("Inserts a new %1; it opens in %2.")
                              .arg(kind.description, kind.application));
    } else if (choice.linking == ObjectLinking::Linked) {
        m_result->setText(
            QStringLiteral("Inserts the file's contents, linked to the file: changes to the "
                           "file show."));
    } else {
        m_result->setText(QStringLiteral("Inserts a copy of the file's contents."));
    }
}

}  // namespace platform::dialogs
