// What the geodetic calculations sheet needs of each of its pages: the "&Calculate"
// button that Enter presses, and the calculation itself.
#pragma once

#include <QPushButton>
#include <QWidget>

class CGeoCalcPage : public QWidget {
public:
    static constexpr int kCalculateId = 1012;

    explicit CGeoCalcPage(QWidget* parent) : QWidget(parent) {}
    virtual void Calculate() = 0;
    virtual QPushButton* GetCalculateButton() const = 0;
};

// A page over its model: every run reads the controls into the model, runs one step
// and shows the model again.
template <class Model> class CGeoCalcPageOf : public CGeoCalcPage {
public:
    void Calculate() override
    {
        Run([this] { m_model.Calculate(); });
    }
    QPushButton* GetCalculateButton() const override { return m_calculate; }

protected:
    using CGeoCalcPage::CGeoCalcPage;

    virtual void TakeValues() = 0;
    virtual void ShowValues() = 0;

    template <class Step> void Run(Step step)
    {
        TakeValues();
        step();
        ShowValues();
    }

    // The last step of a page's constructor, once its controls are there.
    void Start()
    {
        connect(m_calculate, &QPushButton::clicked, this, [this] { Calculate(); });
        m_model.Load();
        ShowValues();
    }
    void ConnectSwap(QPushButton* swap)
    {
        connect(swap, &QPushButton::clicked, this, [this] { Run([this] { m_model.Swap(); }); });
    }
    // Called from each page's destructor: the page's own TakeValues is gone by the time
    // this class's destructor runs.
    void Finish()
    {
        TakeValues();
        m_model.Save();
    }

    Model m_model;
    QPushButton* m_calculate = nullptr;
};
