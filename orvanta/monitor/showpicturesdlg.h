#pragma once
// The camera picture viewer (dialog 1114): the received picture at pixel scale with the zone's
// name in the caption, a counter, buttons to page and play through the pictures, and a save
// button that writes the shown picture to a file of the user's choice. The buttons are reached
// with Tab as well, and pressed with Space or Enter.

#include <QImage>
#include <QString>

#include "orvanta/customdlg.h"
#include "orvanta/platform/resources.h"

inline constexpr int IDC_PICTURE_SAVE = 1127;
inline constexpr int IDC_PICTURE_FIRST = 1029;
inline constexpr int IDC_PICTURE_PREVIOUS = 1030;
inline constexpr int IDC_PICTURE_PLAY = 1031;
inline constexpr int IDC_PICTURE_NEXT = 1032;
inline constexpr int IDC_PICTURE_LAST = 1033;
inline constexpr int IDC_ZONE_WORD = 1067;
inline constexpr int IDC_ZONE_NUMBER = 1068;
inline constexpr int IDC_PICTURE_WORD = 1069;
inline constexpr int IDC_PICTURE_COUNTER = 1070;

inline constexpr int kPictureButtonCount = 6;

struct PictureButton {
    int offX, offY;  // image in PNG 139 while the slide show is off
    int onX, onY;    // while it runs
    int fromRight, fromBottom;
    int width, height;
    int command;
};
extern const PictureButton PictureButtons[kPictureButtonCount];
// The rows in the order the buttons stand, from the left, as Tab goes through them: first,
// previous, play, next, last, save.
inline constexpr int kPictureButtonTabOrder[kPictureButtonCount] = {1, 2, 3, 4, 5, 0};

class CShowPicruresDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CShowPicruresDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnTimer(int id) override;

    // The file of picture number (1-based): the format with "%02d" filled in, or the format
    // itself when it names one file for every picture.
    QString PictureFileName(int number) const;
    // The rectangle of a laid-out button, or an empty one.
    CRect GetButtonRect(int row) const;
    int LaidOutButtons() const { return m_nPictureCount == 1 ? 1 : kPictureButtonCount; }
    CRect GetPictureRect() const { return m_rcPicture; }
    const QImage& ShownPicture() const { return m_picture; }

    int m_nPictureCount = 1;
    int m_nCurrentPicture = 0;
    int m_nZone = 1;
    QString m_strFileFormat = QStringLiteral("%02d.jpg");
    bool m_bNumberedFiles = true;
    int m_nPictureWidth = 320;
    int m_nPictureHeight = 240;
    bool m_bSlideShow = false;

protected:
    void OnPaint(QPainter& painter) override;
    void OnMouseMove(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;

private:
    void LayOut();
    // The keys' way to the laid-out buttons: a focus holder each, in the order they stand.
    void AddButtonHolders();
    void LoadPicture(int index);
    void ShowPicture(int index);
    void OnSave();
    int ButtonAt(const QPoint& point) const;

    CRect m_rcButtons[kPictureButtonCount];
    CRect m_rcPicture;
    CArtwork m_buttons;
    QImage m_picture;
};
