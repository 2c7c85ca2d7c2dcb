#pragma once
// The drive picker and the folder picker.
#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

// One item per volume, built when the picker is created; not rebuilt while the
// program runs.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    std::size_t driveCount() const { return m_roots.size(); }
    const std::string& driveRoot(std::size_t index) const { return m_roots.at(index); }
    // The root of the current item, empty when none is shown.
    std::string drive() const;
    // Shows the item of the volume that holds path, without raising a change.
    void showDriveOf(const std::string& path);
    // Where the current item's text shows, inside the box's frame and left of its arrow.
    QRect textArea() const;

protected:
    // With the keyboard focus the current item shows selected, with the focus mark round
    // it, as the system's drive picker shows it.
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> m_roots;
};

// The folders from the volume root down to the current folder, then its sub-folders.
// Opening an item (double-click or Enter) moves there; every move also makes the
// folder the process's current directory.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    const std::string& directory() const { return m_directory; }
    // Throws std::runtime_error when the folder can't be entered; nothing changes then.
    void setDirectory(const std::string& path);
    // Moves to the root of the volume when the folder isn't on it already.
    void setDrive(const std::string& root);

signals:
    void directoryChanged();

private:
    void openItem(QListWidgetItem* item);
    void rebuild();

    std::string m_directory;
};
