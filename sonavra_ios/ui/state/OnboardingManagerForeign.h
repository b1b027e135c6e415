#pragma once

#include "shell/stores/OnboardingManager.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// What the onboarding screens read of the page sequence besides the manager's own properties:
// the progress sections and the skip target.
class OnboardingManagerExtension : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pageCount READ pageCount NOTIFY flowChanged)
    Q_PROPERTY(int progressSectionCount READ progressSectionCount NOTIFY flowChanged)
    Q_PROPERTY(bool hasNextSection READ hasNextSection NOTIFY flowChanged)
    Q_PROPERTY(sonavra::OnboardingFlow nextSectionFirstPage READ nextSectionFirstPage NOTIFY flowChanged)
public:
    explicit OnboardingManagerExtension(QObject *parent);

    int pageCount() const;
    int progressSectionCount() const;
    bool hasNextSection() const;
    OnboardingFlow nextSectionFirstPage() const;
    // How many pages the progress section holds.
    Q_INVOKABLE int progressSectionLength(int section) const;
    Q_INVOKABLE void goBack();

signals:
    void flowChanged();

private:
    OnboardingManager *m_manager;
};

// The `OnboardingManager` singleton is the manager itself (its properties and commands are
// already typed for QML), extended by the section queries above.
struct OnboardingManagerForeign
{
    Q_GADGET
    QML_FOREIGN(sonavra::OnboardingManager)
    QML_NAMED_ELEMENT(OnboardingManager)
    QML_EXTENDED(sonavra::OnboardingManagerExtension)
    QML_SINGLETON
public:
    static OnboardingManager *create(QQmlEngine *qmlEngine, QJSEngine *engine);
};

// The flow record the manager publishes: `OnboardingManager.flow.kind`, `.page`.
struct OnboardingFlowForeign
{
    Q_GADGET
    QML_FOREIGN(sonavra::OnboardingFlow)
    QML_VALUE_TYPE(onboardingFlow)
};

// The flow's kind and pages under names QML can reach; the values are those of the manager's
// enumerations (a page is its position in its flow).
namespace OnboardingEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(Onboarding)
    enum FlowKind { ActionButton, ControlCenter };
    Q_ENUM_NS(FlowKind)
    enum ControlCenterPage {
        CcWelcome, CcSelectUsecase, CcEnableMicrophone, CcIntro, CcShortcutAdd, CcShortcutEdit, CcShortcutAddControl,
        CcShortcutPickShortcut, CcShortcutAssignShortcut, CcShortcutSelectToggle, CcIntroKeyboard, CcEnableKeyboard,
        CcAlmostThere, CcLearn, CcLearnKeyboard, CcLearnLiveActivity,
    };
    Q_ENUM_NS(ControlCenterPage)
    enum ActionButtonPage {
        AbWelcome, AbSelectUsecase, AbEnableMicrophone, AbIntro, AbShortcutAdd, AbShortcutSystemSettings,
        AbShortcutSwipeList, AbShortcutSelectToggle, AbIntroKeyboard, AbEnableKeyboard, AbAlmostThere, AbLearn,
        AbLearnKeyboard, AbLearnLiveActivity,
    };
    Q_ENUM_NS(ActionButtonPage)
} // namespace OnboardingEnums

// The manager's own enumerations, so that the flow's `kind` has a known type.
namespace OnboardingNamespaceForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(sonavra::onboarding)
QML_NAMED_ELEMENT(OnboardingFlowKinds)
} // namespace OnboardingNamespaceForeign

} // namespace sonavra
