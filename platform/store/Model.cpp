#include "platform/store/Model.h"

namespace platform {

Model::Model(const QString& name, int version) : m_name(name), m_version(version) {}

EntityDescription& Model::addEntity(const QString& name)
{
    m_entities.push_back(std::make_unique<EntityDescription>(name, int(m_entities.size())));
    return *m_entities.back();
}

const EntityDescription* Model::entity(const QString& name) const
{
    for (const auto& e : m_entities)
        if (e->name() == name)
            return e.get();
    return nullptr;
}

} // namespace platform
