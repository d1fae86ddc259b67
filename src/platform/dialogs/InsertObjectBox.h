#pragma once

#include "platform/dialogs/InsertObjectRequest.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace platform::dialogs {

// The real insert-object dialog: "Create New" lists the kinds of document the
// request offers; "Create from File" takes a file name (typed or browsed for)
// and whether to link it. OK is enabled only once something is chosen.
class InsertObjectBox : public QDialog {
    Q_OBJECT

public:
    explicit InsertObjectBox(const InsertObjectRequest& request, QWidget* parent = nullptr);

    // What the user chose; meaningful after the dialog was accepted.
    InsertObjectAnswer answer() const;

private:
    void showSource();
    void browse();
    void updateResult();

    InsertObjectRequest m_request;
    QRadioButton* m_createNew;
    QRadioButton* m_createFromFile;
    QStackedWidget* m_pages;
    QListWidget* m_kinds;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QCheckBox* m_link;
    QLabel* m_result;
    QDialogButtonBox* m_buttons;
};

}  // namespace platform::dialogs
