#pragma once

#include "shell/stores/OnboardingManager.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// The `OnboardingManager` singleton is the manager itself: its properties and commands are
// already typed for QML. (No extension object: compiled bindings of Qt 6.4 do not find the
// properties of an extended singleton.)
struct OnboardingManagerForeign
{
    Q_GADGET
    QML_FOREIGN(sonavra::OnboardingManager)
    QML_NAMED_ELEMENT(OnboardingManager)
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
    CcWelcome,
    CcSelectUsecase,
    CcEnableMicrophone,
    CcIntro,
    CcShortcutAdd,
    CcShortcutEdit,
    CcShortcutAddControl,
    CcShortcutPickShortcut,
    CcShortcutAssignShortcut,
    CcShortcutSelectToggle,
    CcIntroKeyboard,
    CcEnableKeyboard,
    CcAlmostThere,
    CcLearn,
    CcLearnKeyboard,
    CcLearnLiveActivity,
};
Q_ENUM_NS(ControlCenterPage)
enum ActionButtonPage {
    AbWelcome,
    AbSelectUsecase,
    AbEnableMicrophone,
    AbIntro,
    AbShortcutAdd,
    AbShortcutSystemSettings,
    AbShortcutSwipeList,
    AbShortcutSelectToggle,
    AbIntroKeyboard,
    AbEnableKeyboard,
    AbAlmostThere,
    AbLearn,
    AbLearnKeyboard,
    AbLearnLiveActivity,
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
