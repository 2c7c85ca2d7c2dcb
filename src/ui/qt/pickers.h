#pragma once
// The drive picker and the folder picker: each shows the window's folder picker model.
#include <QComboBox>
#include <QListWidget>

#include <string>

namespace pellmora::ui {
class FolderPicker;
}

// One item per drive of the model, built when the model is given; not rebuilt while the
// program runs.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    // Lists the model's drives and shows its drive, without raising a change.
    void setPicker(const pellmora::ui::FolderPicker& picker);
    std::size_t driveCount() const;
    const std::string& driveRoot(std::size_t index) const;
    // The root of the current item, empty when none is shown.
    std::string drive() const;
    // Shows the model's drive, without raising a change.
    void showPickerDrive();
    // Where the current item's text shows, inside the box's frame and left of its arrow.
    QRect textArea() const;

protected:
    // With the keyboard focus the current item shows selected, with the focus mark round
    // it, as the system's drive picker shows it.
    void paintEvent(QPaintEvent* event) override;

private:
    const pellmora::ui::FolderPicker* m_picker = nullptr;
};

// The model's rows: the folders from the volume root down to the current folder, then its
// sub-folders. Opening an item (double-click or Enter) asks the window to move there.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    // Shows the model's rows.
    void setPicker(const pellmora::ui::FolderPicker& picker);
    const std::string& directory() const;
    // Asks for a move to path, as opening its row does: the window moves the model there,
    // or shows why it can't.
    void setDirectory(const std::string& path);
    // Shows the model's rows as they are now.
    void showFolder();

signals:
    void folderOpened(const QByteArray& path);

private:
    void openItem(QListWidgetItem* item);

    const pellmora::ui::FolderPicker* m_picker = nullptr;
};
