#pragma once

#include <QObject>
#include <QString>

namespace ovitra::ui {

// Gives a widget (or action) its control or command id: the object name "id<number>"
// and the property "controlId", by which tests and accessibility tools find it.
template <typename T>
T* WithId(T* object, int id) {
  object->setObjectName(QStringLiteral("id%1").arg(id));
  object->setProperty("controlId", id);
  return object;
}

// The child with a control id, or null.
template <typename T>
T* FindById(const QObject* parent, int id) {
  return parent->findChild<T*>(QStringLiteral("id%1").arg(id));
}

}  // namespace ovitra::ui
