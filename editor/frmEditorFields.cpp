// The editor's working model: each field stored into the set as it changes,
// the seconds rule, and which round and category the fields show.
#include "core/rules/EditorRules.h"
#include "editor/frmEditor.h"

#include "platform/CaptionPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "editor/ClueThumbnail.h"

namespace {
constexpr int kLastNormalRound = 1;
}

pryx::CategoryEntry &frmEditor::ShownEntry()
{
    return set_.Categories[size_t(shownRound_)][size_t(shownCategory_)];
}

void frmEditor::ConnectFieldChanges()
{
    // Every change, typed or filled in by the editor, goes into the set.
    connect(txtDesc, &QLineEdit::textChanged, this, [this](const QString &text) {
        set_.Description = text;
        SetModified(true);
    });
    connect(txtSecs, &QLineEdit::textChanged, this, [this](const QString &text) {
        set_.Timer = int16_t(pryx::SecondsValue(text));
        SetModified(true);
    });
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString &text) {
        ShownEntry().Title = text;
        SetModified(true);
    });
    for (size_t j = 0; j < txtAnswer.size(); ++j) {
        connect(txtAnswer[j], &QLineEdit::textChanged, this, [this, j](const QString &text) {
            ShownEntry().Answers[j] = text;
            SetModified(true);
        });
        connect(txtQuestion[j], &QLineEdit::textChanged, this, [this, j](const QString &text) {
            ShownEntry().Questions[j] = text;
            SetModified(true);
        });
    }

    // Selectors: a click on an item, a key press in the list, a turn of the wheel.
    connect(cmbRounds, &QComboBox::activated, this, [this] { ApplyRoundCount(); });
    connect(cmbCategories, &QComboBox::activated, this, [this] { ApplyCategoryCount(); });
    connect(roundGroup_, &QButtonGroup::idClicked, this, &frmEditor::ShowRound);
    connect(categoryGroup_, &QButtonGroup::idClicked, this, &frmEditor::ShowCategory);
}

void frmEditor::txtSecs_LostFocus()
{
    // Written only when it changes: each write is a text change a screen
    // reader reads out ("selection deleted", the text again).
    const QString seconds = pryx::SecondsOnLeaving(txtSecs->text());
    if (txtSecs->text() != seconds)
        txtSecs->setText(seconds);
}

void frmEditor::SelectRoundCount(int index)
{
    cmbRounds->setCurrentIndex(index);
    ApplyRoundCount();
}

void frmEditor::SelectCategoryCount(int index)
{
    cmbCategories->setCurrentIndex(index);
    ApplyCategoryCount();
}

void frmEditor::ApplyRoundCount()
{
    const int index = cmbRounds->currentIndex();
    optRound[1]->setVisible(index == 1);
    set_.RoundCount = int16_t(index + 1);
    SetModified(true);
    optRound[0]->setChecked(true);
    ShowRound(0);
    RefreshRoundButtons();
}

void frmEditor::ApplyCategoryCount()
{
    const int index = cmbCategories->currentIndex();
    for (int i = 0; i < int(optCategory.size()); ++i)
        optCategory[size_t(i)]->setVisible(index >= 0 && i <= index);
    // The final round has its one category; its count is not kept.
    if (shownRound_ <= kLastNormalRound)
        set_.CategoryCount[size_t(shownRound_)] = int16_t(index + 1);
    SetModified(true);
    optCategory[0]->setChecked(true);
    ShowCategory(0);
    RefreshCategoryButtons();
}

void frmEditor::ShowRound(int r)
{
    if (r < 0 || r > pryx::kFinalRoundIndex)
        return;
    optCategory[0]->setChecked(true);
    ShowCategory(0);
    shownRound_ = r;
    optRound[size_t(r)]->setChecked(true);

    const bool finalRound = r == pryx::kFinalRoundIndex;
    cmbCategories->setCurrentIndex(finalRound ? -1 : set_.CategoryCount[size_t(r)] - 1);
    ApplyCategoryCount();

    vseCategories->setVisible(!finalRound);
    cmbCategories->setVisible(!finalRound);
    lblCategories_->setVisible(!finalRound);
    for (size_t j = 1; j < txtAnswer.size(); ++j) {
        for (QWidget *w : std::initializer_list<QWidget *>{txtAnswer[j], txtQuestion[j], lblAnswer_[j], lblQuestion_[j],
                                                           cmdPicture[j], picThumb[j], cmdAudio[j], cmdVideo[j],
                                                           cmdPlayClip[j], txtClipStart[j], txtClipEnd[j]})
            w->setVisible(!finalRound);
    }
    // The final keeps its picture and thinking music: it has no video.
    cmdVideo[0]->setVisible(!finalRound);
    FillShownCategory();
    vseMain->update();
}

void frmEditor::ShowCategory(int c)
{
    if (c < 0 || c >= int(optCategory.size()))
        return;
    shownCategory_ = c;
    optCategory[size_t(c)]->setChecked(true);
    FillShownCategory();
}

void frmEditor::FillShownCategory()
{
    StopClip(); // the pair it played shows another clue now
    // Each field stores what it is given back into the same entry, unchanged.
    const pryx::CategoryEntry entry = ShownEntry();
    txtName->setText(entry.Title);
    for (size_t j = 0; j < txtAnswer.size(); ++j) {
        txtAnswer[j]->setText(entry.Answers[j]);
        txtQuestion[j]->setText(entry.Questions[j]);
    }
    RefreshThumbnails();
    RefreshClipControls();
}

void frmEditor::ResetToNewSet()
{
    StopClip();
    set_ = pryx::QuestionSet{}; // empty texts, 20 seconds, two rounds of six categories
    pictures_ = pryx::HeldPictures{};
    txtDesc->setText(QString());
    txtSecs->setText(QStringLiteral("20"));
    SelectRoundCount(1);
    SelectCategoryCount(5);
    txtName->setText(QString());
    for (size_t j = 0; j < txtAnswer.size(); ++j) {
        txtAnswer[j]->setText(QString());
        txtQuestion[j]->setText(QString());
    }
}
