#pragma once
// An entity model declared in code: one per store kind. The version goes up whenever attributes or
// entities are added; a store written by an older version gains the new tables and columns when opened.
//
//   auto model = std::make_shared<Model>(QStringLiteral("SearchEngine"), 1);
//   model->addEntity(QStringLiteral("IndexInfo"))
//       .addAttribute(QStringLiteral("data_url"), AttributeType::String, {}, Indexed)
//       .addAttribute(QStringLiteral("cdate"), AttributeType::Date);

#include "platform/store/EntityDescription.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform {

class Model
{
public:
    Model(const QString& name, int version);

    QString name() const { return m_name; }
    int version() const { return m_version; }

    // Entities are added while the model is declared, before any context or store uses it.
    EntityDescription& addEntity(const QString& name);

    // nullptr for an unknown name.
    const EntityDescription* entity(const QString& name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return m_entities; }

private:
    QString m_name;
    int m_version;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
};

} // namespace platform
