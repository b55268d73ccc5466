#pragma once
// The splash window: a circular window with the program's picture that closes itself after
// a short time, driven by its timer.
#include <QDialog>

class QLabel;
class QTimer;

class frmPresent2 : public QDialog
{
    Q_OBJECT
public:
    // Timer period and the count after which the window closes (it closes on the 21st tick).
    static constexpr int Interval = 5;
    static constexpr float Limite = 100.0f;

    explicit frmPresent2(QWidget *parent = nullptr);

    // Shows the splash modally; returns once it has closed itself.
    static void Afficher(QWidget *parent = nullptr);

    // Gives the window its circular shape: the circle inscribed in (8, 8)–(370, 370).
    static void oval(QWidget *window);

    float Compteur() const { return m_compteur; }

    QLabel *Image1 = nullptr;
    // Running from the start; tests stop it and call Timer1_Timer() themselves.
    QTimer *Timer1 = nullptr;

public slots:
    void Timer1_Timer();

private:
    float m_compteur = 0.0f;
};
