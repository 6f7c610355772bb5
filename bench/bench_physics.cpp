// One physics step of a world with a truck and 200 loose props against one step of the same
// kind of world with nothing but the ground.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/TruckDef.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using namespace hw;

EngineConfig config() {
    EngineConfig c;
    c.persistState = false;
    return c;
}

void addGround(Engine& engine) {
    auto& g = engine.createObject("Ground");
    g.transform().setPosition(Vec3(0, -0.5f, 0));
    g.addComponent<BoxCollider>().size = Vec3(400, 1, 400);
}

void BM_PhysicsStepTruckAndProps(benchmark::State& state) {
    registerPhysicsTypes();
    Engine engine(config());
    addGround(engine);
    TruckDef def;
    def.canControl = false;
    auto& v = *buildTruck(engine, def).getComponent<VehicleController>();
    // Props scattered over a 40 m square, some stacked: most come to rest, as on a level.
    Random& rng = engine.random();
    const int props = int(state.range(0));
    for (int i = 0; i < props; ++i) {
        auto& p = engine.createObject("Prop");
        p.setTag("rbobject");
        const float x = rng.range(-20.f, 20.f), z = rng.range(8.f, 48.f);
        p.transform().setPosition(Vec3(x, 0.3f + float(i % 3) * 0.6f, z));
        p.addComponent<BoxCollider>().size = Vec3(0.5f);
        p.addComponent<RigidBody>().mass = 20.f;
    }
    engine.runFrames(120);  // settle
    v.setInputs(0.2f, 1, 0, false);  // the truck drives on while measuring
    PhysicsWorld& world = engine.system<PhysicsWorld>();
    for (auto _ : state) world.physicsStep(Time::kFixedStep);
}

void BM_PhysicsStepGroundOnly(benchmark::State& state) {
    registerPhysicsTypes();
    Engine engine(config());
    addGround(engine);
    engine.runFrames(120);
    PhysicsWorld& world = engine.system<PhysicsWorld>();
    for (auto _ : state) world.physicsStep(Time::kFixedStep);
}

BENCHMARK(BM_PhysicsStepTruckAndProps)->Arg(200);
BENCHMARK(BM_PhysicsStepGroundOnly);

const bool kGoals = [] {
    bench::addRatio("physics_step_truck_200_props", "BM_PhysicsStepTruckAndProps/200", "BM_PhysicsStepGroundOnly");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
