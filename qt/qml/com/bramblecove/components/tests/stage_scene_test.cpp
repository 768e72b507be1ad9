// The onboarding stage's two scenes as the module ships them: every node, model, material, skin
// and clip of the robot and of the desk set by object name, their maps and keyframe files, a
// render of both at the stage's framings (pictures under screenshots/), and the generator in
// scripts/stage-assets writing exactly the committed files.
#include "QmlTestSetup.h"

#include <QCborArray>
#include <QCborValue>
#include <QDirIterator>
#include <QFileInfo>
#include <QGenericMatrix>
#include <QImage>
#include <QMatrix4x4>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlListReference>
#include <QQuaternion>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QVector3D>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

// The scenes are loaded through ModuleQrc, as an application would load them, while ModuleDir
// points at the same folder in the source tree for checks that open files directly. Both end in a
// slash, so callers append a relative path such as "ui/robot/Robot.qml" without adding one.
const QString ModuleQrc = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/");
const QString ModuleDir = QStringLiteral(QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components/");

// Every object below `root` (QObject children, which hold the nodes, models, materials, textures,
// skins and clips a scene file declares) whose objectName is `name`.
QList<QObject*> named(QObject* root, const QString& name)
{
    // findChildren walks the whole subtree but leaves out `root` itself, so a scene's root object
    // is not found by its own name and does not enter any of the counts built this way.
    QList<QObject*> found;
    const auto all = root->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->objectName() == name)
            found.append(o);
    return found;
}

// Looks up a name that must be unique below `root`. No match and several matches both give
// nullptr, so a caller that tests the result for null also tests for duplicates.
QObject* one(QObject* root, const QString& name)
{
    const auto found = named(root, name);
    return found.size() == 1 ? found.first() : nullptr;
}

// Object names of a model's materials in list order. The order matters because the n-th material
// is drawn on the n-th subset of the mesh: for "Body" the list must read White Plastic, Black
// Carbon, Heart Material, and a swap would recolour the parts without any load error.
QStringList materialNames(QObject* model)
{
    QStringList names;
    QQmlListReference list(model, "materials");
    for (qsizetype i = 0; i < list.count(); ++i)
        names.append(list.at(i)->objectName());
    return names;
}

// Reads the node's "parent" property, which is its place in the 3D scene, and not
// QObject::parent(), which says who owns the object. Transforms are inherited along the former, so
// the tree checks and the chain walks in the skin and proportion tests use it.
QObject* parentNode(QObject* node)
{
    return node->property("parent").value<QObject*>();
}

// Recognises a model by its properties, so the test needs no private Qt Quick 3D headers. Both
// names are required: a texture has a "source" too, but no "materials". Models are nodes as well,
// so code that counts both has to ask this before it looks for node properties.
bool isModel(QObject* o)
{
    return o->metaObject()->indexOfProperty("materials") >= 0 && o->metaObject()->indexOfProperty("source") >= 0;
}

// The clips of a scene root: the entries of its data list that have animations and a start frame.
QList<QObject*> clipsOf(QObject* root)
{
    // The list keeps the order of declaration in the scene file. robotClips() depends on that,
    // because a clip's position here is also the number at the end of its keyframe files' names.
    QList<QObject*> clips;
    QQmlListReference data(root, "data");
    for (qsizetype i = 0; i < data.count(); ++i) {
        QObject* o = data.at(i);
        if (o && o->metaObject()->indexOfProperty("animations") >= 0
            && o->metaObject()->indexOfProperty("startFrame") >= 0)
            clips.append(o);
    }
    return clips;
}

// What readKeys() finds in one file: the number of keys, the first and last frame, and three flags
// that hold for all keys together. The flags start out true and are only ever cleared, so a file
// without keys keeps them true; `count` has to be checked beside them.
struct Keys
{
    int count = 0;
    double first = -1, last = -1;
    bool ascending = true, onGrid = true, linear = true;
    qint64 type = 0;
};

// A keyframe file as the timeline reads it: ["QTimelineKeyframes", 1, type, [frame, easing, ...]].
Keys readKeys(const QString& qrcPath)
{
    // A file that cannot be opened or has another header comes back as the default Keys, with a
    // count of 0 and first and last at -1. Callers notice the failure through the count. Despite
    // the parameter's name, they all pass paths below ModuleDir.
    Keys k;
    QFile f(qrcPath);
    if (!f.open(QIODevice::ReadOnly))
        return k;
    const QCborArray top = QCborValue::fromCbor(f.readAll()).toArray();
    if (top.size() != 4 || top.at(0).toString() != QLatin1String("QTimelineKeyframes") || top.at(1).toInteger() != 1)
        return k;
    k.type = top.at(2).toInteger();
    // A key is stored flat as frame, easing and then the components of its value: four for type
    // 4117, which the rotation tracks use, and three otherwise. So key n of a rotation track
    // starts at entry 6n, and key n of a position or scale track at 5n.
    const int stride = k.type == 4117 ? 6 : 5;
    const QCborArray flat = top.at(3).toArray();
    // A remainder means that the array was cut short or that its type does not fit its values.
    // Stopping here keeps the loop below from reading past the end or taking a component for a
    // frame.
    if (flat.size() % stride)
        return k;
    double previous = -1;
    for (qsizetype i = 0; i < flat.size(); i += stride) {
        const double frame = flat.at(i).toDouble();
        // Frames are milliseconds, so one step of the 24-a-second grid is 41.6667 of them. A key
        // at 1791.6667 is step 43 and passes; one at 1800 is step 43.2 and clears the flag. The
        // tolerance is a thousandth of a step, enough for the rounding of a stored decimal.
        const double steps = frame / (1000.0 / 24.0);
        k.onGrid = k.onGrid && std::abs(steps - std::round(steps)) < 1e-3;
        // Strictly greater, so two keys on the same frame count as an error. `previous` starts at
        // -1, which lets a first key at frame 0 pass.
        k.ascending = k.ascending && frame > previous;
        k.linear = k.linear && flat.at(i + 1).toInteger() == 0;
        previous = frame;
        // `first` is still negative only until the first key has been stored, so this branch runs
        // once for a file whose frames are not negative.
        if (k.first < 0)
            k.first = frame;
        k.last = frame;
        ++k.count;
    }
    return k;
}

// --- the robot's tree: name | parent | mesh ("" for a plain node) | materials | shadow class
const char* const RobotTree[] = {
    "Armature|||",
    "HandMesh.L|Armature|cube_027|Black Carbon|caster",
    "HandMesh.R|Armature|cube_005|Black Carbon|caster",
    "Root|Armature||",
    "Foot.L|Root||",
    "AnkleTarget.L|Foot.L||",
    "Foot.R|Root||",
    "AnkleTarget.R|Foot.R||",
    "Torso|Root||",
    "HeadTurn|Torso||",
    "Head|HeadTurn||",
    "BubbleAnchor|Head||",
    "EarAnchor.L|Head||",
    "EarAnchor.R|Head||",
    "HeadDecals|Head|headDecals|GLTF_Chibi Combined.001|decal",
    "HeadMesh|Head|headMesh|Black Carbon,White Plastic,GLTF_Head Green Translucent Plastic|caster",
    "Face|HeadMesh|cube_003|Black Carbon|receiver",
    "Head Inner Plastic.L|HeadMesh|cube_026|GLTF_Head Translucent Plastic Inner|receiver",
    "Head Inner Plastic.R|HeadMesh|cube_023|GLTF_Head Translucent Plastic Inner|receiver",
    "INSTANT_103_a63d53e9-3c73-4a5f-9be4-06cfb7854fc2.001_projected|HeadMesh|cube_014|GLTF_Lime Green Sticker|decal",
    "INSTANT_103_a63d53e9-3c73-4a5f-9be4-06cfb7854fc2.003_projected|HeadMesh|cube_020|GLTF_Left Heart|decal",
    "Neck|HeadMesh|sphere_012|Black Carbon|caster",
    "Neck Ring Top|HeadMesh|cube_007|Black Carbon|receiver",
    "Leg.L|Torso||",
    "Shin.L|Leg.L||",
    "Ankle.L|Shin.L||",
    "AnkleDecals.L|Ankle.L|ankleDecals_L|GLTF_Chibi Combined.001|decal",
    "Leg.Shin.L|Ankle.L|leg_Shin_L|White Plastic,Black Carbon,GLTF_iridescent Green|caster",
    "Leg.Joint.L|Leg.L|sphere_025|Black Carbon|caster",
    "Leg.R|Torso||",
    "Shin.R|Leg.R||",
    "Ankle.R|Shin.R||",
    "AnkleDecals.R|Ankle.R|ankleDecals_R|GLTF_Chibi Combined.001|decal",
    "Leg.Shin.R|Ankle.R|leg_Shin_R|White Plastic,Black Carbon,GLTF_iridescent Green|caster",
    "Leg.Joint.R|Leg.R|sphere_009|Black Carbon|caster",
    "UpperArm.L|Torso||",
    "Forearm.L|UpperArm.L||",
    "Wrist.L|Forearm.L||",
    "Hand.L|Wrist.L||",
    "Middle1.L|Hand.L||",
    "Middle2.L|Middle1.L||",
    "Middle3.L|Middle2.L||",
    "Pinky1.L|Hand.L||",
    "Pinky2.L|Pinky1.L||",
    "Pinky3.L|Pinky2.L||",
    "Pointer1.L|Hand.L||",
    "Pointer2.L|Pointer1.L||",
    "Pointer3.L|Pointer2.L||",
    "Thumb1.L|Hand.L||",
    "Thumb2.L|Thumb1.L||",
    "Thumb3.L|Thumb2.L||",
    "ArmHeart.L|Forearm.L|cylinder_014|GLTF_Pink Heart|decal",
    "ForearmMesh.L|Forearm.L|forearmMesh_L|White Plastic,Black Carbon,GLTF_iridescent Green|caster",
    "Radiation.L|Forearm.L|cylinder_015|GLTF_Black Radiation Sticker|decal",
    "RadiationBG.L|Forearm.L|cylinder_013|GLTF_Lime Green Circle|decal",
    "Shoulder.L|UpperArm.L|sphere_024|Black Carbon|caster",
    "UpperArm.R|Torso||",
    "Forearm.R|UpperArm.R||",
    "Wrist.R|Forearm.R||",
    "Hand.R|Wrist.R||",
    "Middle1.R|Hand.R||",
    "Middle2.R|Middle1.R||",
    "Middle3.R|Middle2.R||",
    "Pinky1.R|Hand.R||",
    "Pinky2.R|Pinky1.R||",
    "Pinky3.R|Pinky2.R||",
    "Pointer1.R|Hand.R||",
    "Pointer2.R|Pointer1.R||",
    "Pointer3.R|Pointer2.R||",
    "Thumb1.R|Hand.R||",
    "Thumb2.R|Thumb1.R||",
    "Thumb3.R|Thumb2.R||",
    "ForearmMesh.R|Forearm.R|forearmMesh_R|White Plastic,Black Carbon,GLTF_iridescent Green|caster",
    "ArmHeart.R|ForearmMesh.R|cylinder_007|GLTF_Pink Heart|decal",
    "Radiation.R|ForearmMesh.R|cylinder_009|GLTF_Black Radiation Sticker|decal",
    "RadiationBG.R|ForearmMesh.R|cylinder_008|GLTF_Lime Green Circle|decal",
    "Shoulder.R|UpperArm.R|sphere_027|Black Carbon|caster",
    "Arm Socket.L|Torso|sphere_026|Black Carbon|receiver",
    "Arm Socket.R|Torso|sphere_004|Black Carbon|receiver",
    "Belly|Torso|sphere_010|GLTF_Green Translucent Plastic|caster",
    "Belly Gears|Torso|cylinder_002|GLTF_Inner Plastic|receiver",
    "Belly Light Source|Belly Gears|belly_Light_Source|Light Source,Light Source Dimmer|receiver",
    "Body|Torso|body|White Plastic,Black Carbon,Heart Material|caster",
    "Heart|Torso|cube_006|GLTF_Black Absorb|receiver",
    "Neck Ring Bottom|Torso|neck_Ring_Bottom|GLTF_iridescent Green,Black Carbon|receiver",
    "TorsoDecals|Torso|torsoDecals|GLTF_Chibi Combined.001|decal",
};

// --- the robot's materials: name | blended | maps (url properties of the root, in slot order)
const char* const RobotMaterials[] = {
    "GLTF_Lime Green Sticker|1|textureData46,textureData",
    "GLTF_iridescent Green|0|",
    "GLTF_Pink Heart|1|textureData99,textureData101",
    "GLTF_Head Translucent Plastic Inner|1|",
    "GLTF_Black Radiation Sticker|1|textureData108,textureData110",
    "GLTF_Head Green Translucent Plastic|1|",
    "White Plastic|0|",
    "GLTF_Chibi Combined.001|1|textureData24,textureData26,textureData28,textureData30",
    "GLTF_Lime Green Circle|1|textureData115,textureData117",
    "Black Carbon|0|",
    "GLTF_Green Translucent Plastic|1|",
    "GLTF_Inner Plastic|1|",
    "Light Source|0|",
    "Light Source Dimmer|0|",
    "Heart Material|0|",
    "GLTF_Black Absorb|1|",
    "GLTF_Left Heart|1|textureData53,textureData55",
};

// The index into this table is the joint index that the hand meshes' skin weights refer to, so the
// order is part of the data: index 0 is Root, 6 and 7 are HeadTurn and Head, 17 is Hand.L.
// robotSkins() compares both skins with it entry by entry and picks its fixed matrices by these
// positions.
const char* const JointOrder[] = {
    "Root",       "Foot.L",     "AnkleTarget.L", "Foot.R",    "AnkleTarget.R", "Torso",    "HeadTurn",   "Head",
    "Leg.L",      "Shin.L",     "Ankle.L",       "Leg.R",     "Shin.R",        "Ankle.R",  "UpperArm.L", "Forearm.L",
    "Wrist.L",    "Hand.L",     "Middle1.L",     "Middle2.L", "Middle3.L",     "Pinky1.L", "Pinky2.L",   "Pinky3.L",
    "Pointer1.L", "Pointer2.L", "Pointer3.L",    "Thumb1.L",  "Thumb2.L",      "Thumb3.L", "UpperArm.R", "Forearm.R",
    "Wrist.R",    "Hand.R",     "Middle1.R",     "Middle2.R", "Middle3.R",     "Pinky1.R", "Pinky2.R",   "Pinky3.R",
    "Pointer1.R", "Pointer2.R", "Pointer3.R",    "Thumb1.R",  "Thumb2.R",      "Thumb3.R",
};

// --- the desk set: name | parent | mesh | material
const char* const DeskTree[] = {
    "ROOT|||",
    "Coffee Mug|ROOT||",
    "RootNode.001|Coffee Mug||",
    "Mug|RootNode.001||",
    "Mug_M_Mug_0|Mug|mug_M_Mug_0|GLTF_M_Mug",
    "Computer Mouse|ROOT||",
    "root.002|Computer Mouse||",
    "GLTF_SceneRootNode.002|root.002||",
    "Cylinder_0.001|GLTF_SceneRootNode.002||",
    "Object_4.002|Cylinder_0.001|object_0_003|GLTF_Material.001",
    "Object_5.001|Cylinder_0.001|object_1_001|Material.003",
    "Object_6|Cylinder_0.001|object_2_001|GLTF_Material.002",
    "Object_7.001|Cylinder_0.001|object_3|GLTF_Material.004",
    "Object_8|Cylinder_0.001|object_4|GLTF_Material.005",
    "Desk|ROOT||",
    "LDesk.obj.cleaner.materialmerger.gles|Desk||",
    "Desk Mesh|LDesk.obj.cleaner.materialmerger.gles|object_0|GLTF_DeskMaterial",
    "Headphones|ROOT||",
    "root.001|Headphones||",
    "GLTF_SceneRootNode.001|root.001||",
    "Headset_0|GLTF_SceneRootNode.001||",
    "Object_4.001|Headset_0|object_0_002|GLTF_Headphones",
    "Keyboard|ROOT||",
    "Collada visual scene group|Keyboard||",
    "Keyboard_01|Collada visual scene group||",
    "Keyboard Mesh|Keyboard_01|defaultMaterial|GLTF_KeyBoard_01",
    "Monitor|ROOT||",
    "root|Monitor||",
    "GLTF_SceneRootNode|root||",
    "Cube_1|GLTF_SceneRootNode||",
    "Object_7|Cube_1|object_2|GLTF_Material",
    "Cylinder_0|GLTF_SceneRootNode||",
    "Object_4|Cylinder_0|object_0_001|GLTF_plastic",
    "Object_5|Cylinder_0|object_1|screen",
    "Mouse Pad|ROOT||",
    "mouse_pad.fbx|Mouse Pad||",
    "RootNode|mouse_pad.fbx||",
    "Mouse_pad|RootNode||",
    "mouse_pad|Mouse_pad||",
    "mouse_pad_grey_cloth_0|mouse_pad|mouse_pad_grey_cloth_0|GLTF_grey_cloth",
    "Potted Plant|ROOT||",
    "Pot_10_Low_PolyPlant_0|Potted Plant|pot_10_Low_PolyPlant_0|GLTF_Low_PolyPlant",
    "Wall|ROOT|wall|Wall",
};

// The eleven baked props: unlit, tinted by the set's exposure.
const char* const BakedProps[] = {
    "GLTF_KeyBoard_01",   "GLTF_Material.005", "GLTF_Material",   "GLTF_Material.004",
    "GLTF_plastic",       "GLTF_Material.002", "GLTF_grey_cloth", "GLTF_Material.001",
    "GLTF_Low_PolyPlant", "GLTF_M_Mug",        "GLTF_Headphones",
};

// --- maps: scene | url property | width | height
const char* const Maps[] = {
    "robot|textureData24|1024|1024", "robot|textureData26|1024|1024", "robot|textureData28|1024|1024",
    "robot|textureData30|1024|1024", "robot|textureData46|512|418",   "robot|textureData|512|418",
    "robot|textureData53|512|418",   "robot|textureData55|512|418",   "robot|textureData99|512|418",
    "robot|textureData101|512|418",  "robot|textureData108|512|487",  "robot|textureData110|512|487",
    "robot|textureData115|172|172",  "robot|textureData117|172|172",  "set|textureData31|256|256",
    "set|textureData82|256|256",     "set|textureData76|256|256",     "set|textureData26|256|256",
    "set|textureData36|128|128",     "set|textureData87|512|512",     "set|textureData67|1024|1024",
    "set|textureData97|512|512",     "set|textureData43|512|512",     "set|textureData18|256|256",
    "set|textureData45|512|512",     "set|textureData103|512|512",    "set|textureData47|512|512",
    "set|textureData9|512|512",      "set|textureData|512|512",       "set|textureData59|512|512",
};

// --- clips: name | end frame | tracks | from files
const char* const Clips[] = {
    "[Action Stash]|1917|25|23", "[Action Stash].001|1084|26|15", "Idle|1792|22|11",
    "Wave|2500|27|20",           "WalkStart|500|25|23",           "WalkCycle|1084|26|15",
    "WalkEnd|1084|27|25",        "Explaining|1834|37|33",         "Giggling|3334|22|15",
    "Dancing|2250|38|35",        "Pointing|1917|34|29",           "ThumbsUp|1792|38|33",
    "Tummy Idle|5334|2|2",
};

// The tracks of the gesture and accessory clips in their declared order: target id, property, keys
// (1 for a held pose).
const char* const DancingTracks =
    "thumb3_R rotation 18;thumb2_R rotation 18;pointer3_R rotation 46;pointer2_R rotation 18;pinky3_R rotation 18;"
    "pinky2_R rotation 18;middle3_R rotation 18;middle2_R rotation 50;forearm_R position 55;forearm_R rotation 50;"
    "upperArm_R rotation 44;thumb3_L rotation 18;thumb2_L rotation 18;pointer3_L rotation 18;pointer2_L rotation 18;"
    "pinky3_L rotation 18;torso position 55;torso rotation 47;pinky2_L rotation 18;middle3_L rotation 18;"
    "middle2_L rotation 21;hand_L rotation 55;foot_R rotation 1;upperArm_L rotation 24;shin_R position 55;"
    "shin_R rotation 55;leg_R rotation 55;ankle_L rotation 55;shin_L position 55;shin_L rotation 55;"
    "ankle_R rotation 55;ankleTarget_L rotation 1;leg_L rotation 55;forearm_L position 55;forearm_L rotation 55;"
    "ankleTarget_R rotation 1;hand_R rotation 23;head rotation 55";
// Target names here are QML ids and not object names, so Thumb3.R appears as thumb3_R. The entries
// with one key are inline poses, and the others have a file: five of the 34 tracks are held, which
// leaves the 29 files in the Clips row for "Pointing". Its end frame 1917 is grid step 46, so 47
// keys means one on each step from 0.
const char* const PointingTracks =
    "thumb3_R rotation 47;thumb2_R rotation 47;thumb1_R rotation 47;pointer2_R rotation 47;pinky3_R rotation 47;"
    "pinky2_R rotation 47;pinky1_R rotation 47;middle3_R rotation 47;middle2_R rotation 47;forearm_R position 47;"
    "forearm_R rotation 1;upperArm_R rotation 47;pointer1_L rotation 47;torso position 47;torso rotation 31;"
    "hand_L rotation 47;foot_R rotation 1;upperArm_L rotation 44;shin_R position 1;shin_R rotation 47;"
    "leg_R rotation 47;ankle_L rotation 47;shin_L position 1;shin_L rotation 47;pinky1_L rotation 47;"
    "ankle_R rotation 47;ankleTarget_L rotation 47;leg_L position 36;leg_L rotation 47;forearm_L position 47;"
    "forearm_L rotation 1;ankleTarget_R rotation 47;hand_R rotation 47;head rotation 47";
// Again five held poses among 38 tracks, matching the 33 files in the Clips row. The clip ends at
// grid step 43, which would give 44 keys, but no track here has more than 38, as keys that a track
// can do without are left out.
const char* const ThumbsUpTracks =
    "thumb3_R rotation 26;thumb2_R rotation 26;pointer3_R rotation 26;pointer2_R rotation 26;pinky3_R rotation 26;"
    "pinky2_R rotation 26;middle3_R rotation 26;middle2_R rotation 30;forearm_R position 38;forearm_R rotation 27;"
    "upperArm_R rotation 26;thumb3_L rotation 23;thumb2_L rotation 23;pointer3_L rotation 26;pointer2_L rotation 23;"
    "pinky3_L rotation 23;torso position 31;pinky2_L rotation 23;middle3_L rotation 23;middle2_L rotation 25;"
    "hand_L rotation 29;foot_R rotation 1;upperArm_L rotation 30;shin_R position 1;shin_R rotation 31;"
    "leg_R rotation 31;ankle_L rotation 31;shin_L position 1;shin_L rotation 31;wrist_R rotation 38;"
    "ankle_R rotation 31;ankleTarget_L rotation 1;leg_L rotation 31;forearm_L position 38;forearm_L rotation 31;"
    "ankleTarget_R rotation 1;hand_R rotation 36;head rotation 29";
// The accessory clip has only these two tracks, both from files. Its 119 keys are also the upper
// bound that robotClips() allows for a single file.
const char* const TummyTracks = "heart scale 119;belly_Gears rotation 60";

// A "row" column of the table's rows, each split at '|' and tagged with its own text.
template <size_t N>
void addRows(const char* const (&table)[N])
{
    // Empty fields are kept by the split, so "Root|Armature||" gives four entries with the last
    // two empty. A robot model's row has a fifth, the shadow class, which a plain node's row
    // lacks; tests must look at row[2] before they read row[4]. The full text as tag makes a
    // failing row readable and lets it be run alone.
    QTest::addColumn<QStringList>("row");
    for (const char* r : table)
        QTest::newRow(r) << QString::fromLatin1(r).split(QLatin1Char('|'));
}

// A tree row "name|parent|mesh|materials": the node hangs under the parent named (the scene's
// root when none), and is a model exactly when a mesh is named, with that mesh file and those
// materials in subset order.
void checkPlace(QObject* root, QObject* node, const QStringList& row)
{
    // A failing QCOMPARE returns from this helper only, not from the test that called it. That is
    // why robotTree() and deskTree() ask QTest::currentTestFailed() right afterwards and stop
    // there.
    if (row[1].isEmpty())
        QCOMPARE(parentNode(node), root);
    else
        QCOMPARE(parentNode(node)->objectName(), row[1]);
    QCOMPARE(isModel(node), !row[2].isEmpty());
    if (row[2].isEmpty())
        return;
    QCOMPARE(node->property("source").toUrl().fileName(), row[2] + QStringLiteral("_mesh.mesh"));
    // The table separates several materials by commas, so a model with one material gives a list
    // of one. Comparing whole lists checks number, names and order in one go.
    QCOMPARE(materialNames(node), row[3].split(QLatin1Char(',')));
}

std::unique_ptr<QObject> create(QQmlEngine& engine, const QString& file)
{
    // The component may go out of scope here, as the object it made lives on without it. What must
    // outlive the object is the engine, which the test class holds as a member. A null result
    // carries no reason with it, so the component's error text is logged before it is lost.
    QQmlComponent component(&engine, QUrl(ModuleQrc + file));
    std::unique_ptr<QObject> o(component.create());
    if (!o)
        qWarning("%s: %s", qPrintable(file), qPrintable(component.errorString()));
    return o;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the cases share one robot and
// one desk set. A case that flips a scene property therefore puts the default back at its end, and
// clips are switched off before nodes are read at rest. The visor case needs the window and stage
// that render() builds, so it has to stay below it.
class StageScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The module has to be prepared before the first scene is created. If one of the checks
        // below fails, Qt Test runs none of the test functions, which is why the others use
        // m_robot and m_desk without testing them for null.
        prepareInterfaceModule();
        m_robot = create(m_engine, QStringLiteral("ui/robot/Robot.qml"));
        m_desk = create(m_engine, QStringLiteral("ui/set/Desk_set.qml"));
        QVERIFY(m_robot);
        QVERIFY(m_desk);
    }

    // Every node and model of the robot by its name, under its parent, with its mesh, its
    // materials in subset order and its shadow class in both tiers.
    void robotTree_data() { addRows(RobotTree); }
    void robotTree()
    {
        QFETCH(QStringList, row);
        // Material names live in the same object tree, so a node that shared its name with a
        // material would fail here as a duplicate. The robot has no such pair; the desk set does,
        // and deskTree() filters for it.
        QObject* node = one(m_robot.get(), row[0]);
        QVERIFY2(node, "not exactly one object of this name");
        checkPlace(m_robot.get(), node, row);
        // Stops after a failure inside checkPlace(), and also for plain nodes, whose rows have no
        // shadow class to read.
        if (QTest::currentTestFailed() || row[2].isEmpty())
            return;
        const QString shadow = row[4];
        // The three classes map to two properties. In the full tier a caster casts and receives, a
        // receiver only receives and a decal does neither. The reduced tier turns receiving off
        // for all three and leaves casting as it was, which is why casting is compared once,
        // outside the loop.
        QCOMPARE(node->property("castsShadows").toBool(), shadow == QLatin1String("caster"));
        for (const bool reduced : {false, true}) {
            m_robot->setProperty("reducedShadows", reduced);
            QCOMPARE(node->property("receivesShadows").toBool(), shadow != QLatin1String("decal") && !reduced);
        }
        m_robot->setProperty("reducedShadows", false);
        // The mesh named by the scene must also be in the source tree, next to the scene file, and
        // not just in the property's text.
        QVERIFY(QFile::exists(ModuleDir + QStringLiteral("ui/robot/meshes/") + row[2] + QStringLiteral("_mesh.mesh")));
    }

    // 103 names, each on one object; no other node or model; the hands alone are skinned.
    void robotCounts()
    {
        QSet<QString> names;
        int nodes = 0, models = 0, materials = 0;
        for (QObject* o : m_robot->findChildren<QObject*>()) {
            const QString cls = QString::fromLatin1(o->metaObject()->className());
            // The order of these branches matters. A material is sorted out by class name first,
            // then models, and only then anything with "eulerRotation", since a model has that
            // property too and would be counted as a plain node. Textures, skins, clips and the
            // rest fall through to `continue` and may share names or have none.
            if (cls.contains(QLatin1String("PrincipledMaterial")))
                ++materials;
            else if (isModel(o))
                ++models;
            else if (o->metaObject()->indexOfProperty("eulerRotation") >= 0)
                ++nodes;
            else
                continue;
            QVERIFY2(!names.contains(o->objectName()), qPrintable(o->objectName()));
            names.insert(o->objectName());
        }
        // 50 nodes and 36 models make the 86 rows of RobotTree, and the 17 materials bring the
        // names to 103. As robotTree() finds each row exactly once, equal totals prove that the
        // scene holds no node or model beyond the table. A node added to the robot needs a new row
        // and new totals here.
        QCOMPARE(nodes, 50);
        QCOMPARE(models, 36);
        QCOMPARE(materials, 17);
        QCOMPARE(names.size(), 103);
        QCOMPARE(std::size(RobotTree), size_t(86));
        QVERIFY(named(m_robot.get(), QStringLiteral("Nose")).isEmpty());
    }

    // The blended materials follow the translucency switch, the opaque ones always cull; the
    // decal maps are the root's url properties; only the belly light glows above 1.
    void robotMaterials_data() { addRows(RobotMaterials); }
    void robotMaterials()
    {
        QFETCH(QStringList, row);
        QObject* m = one(m_robot.get(), row[0]);
        QVERIFY(m);
        const bool blended = row[1] == QLatin1String("1");
        // The enum values are written as numbers because the QML types' C++ headers are not
        // included. Seeing through a blended shell shows its inner faces, so those are drawn in
        // the full tier; with reduced translucency the same material culls them like an opaque
        // one.
        const int back = 1, none = 3; // PrincipledMaterial.BackFaceCulling, NoCulling
        for (const bool reduced : {false, true}) {
            m_robot->setProperty("reducedTranslucency", reduced);
            QCOMPARE(m->property("cullMode").toInt(), blended && !reduced ? none : back);
        }
        m_robot->setProperty("reducedTranslucency", false);
        QCOMPARE(m->property("alphaMode").toInt(), blended ? 2 : 3); // Blend, Opaque
        const QVector3D emissive = m->property("emissiveFactor").value<QVector3D>();
        const bool glows = row[0].startsWith(QLatin1String("Light Source"));
        // The largest of the three channels decides, so a strongly tinted light counts as glowing
        // too. Both materials whose names start with "Light Source" must exceed 1, and no other
        // may.
        QCOMPARE(std::max({emissive.x(), emissive.y(), emissive.z()}) > 1.0f, glows);
        QStringList maps;
        // Slots are visited in the order in which the table lists its properties. For "GLTF_Chibi
        // Combined.001" that gives textureData24 as base colour, 26 as metalness, 28 as normal and
        // 30 as emissive map. A map in the wrong slot changes the collected order and fails the
        // comparison below.
        for (const char* slot : {"baseColorMap", "metalnessMap", "normalMap", "emissiveMap"}) {
            QObject* texture = m->property(slot).value<QObject*>();
            if (!texture)
                continue;
            const QUrl source = texture->property("source").toUrl();
            // Matches by URL, since a texture does not tell which property its source is bound to.
            // A texture whose source equals none of the row's properties adds nothing, which
            // leaves the collected list short and fails the comparison.
            for (const QString& prop : row[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (m_robot->property(qPrintable(prop)).toUrl() == source)
                    maps.append(prop);
            QCOMPARE(texture->property("generateMipmaps").toBool(), true);
        }
        QCOMPARE(maps, row[2].split(QLatin1Char(','), Qt::SkipEmptyParts));
        // Metalness and roughness are read from one packed image, so both slots must point to the
        // same texture object and not to two that load the same picture.
        if (!maps.isEmpty())
            QCOMPARE(m->property("roughnessMap").value<QObject*>(), m->property("metalnessMap").value<QObject*>());
    }

    // Both skins list the 46 joints in the rig's order with inverse bind poses that undo each
    // joint's rest transform in the robot's space; the right hand uses one, the left the other.
    void robotSkins()
    {
        QObject* left = one(m_robot.get(), QStringLiteral("HandMesh.L"))->property("skin").value<QObject*>();
        QObject* right = one(m_robot.get(), QStringLiteral("HandMesh.R"))->property("skin").value<QObject*>();
        QVERIFY(left && right && left != right);
        // A joint's rest transform in the robot's space: its local transforms up the chain.
        const auto rest = [&](QObject* node) {
            // Each parent's transform is multiplied on the left, so a point goes through the
            // joint's own scale, rotation and translation first and the Armature's last. The walk
            // stops before the robot's root, which leaves out where the robot is placed. It reads
            // live properties, so the clips must be off for this to be the rest pose.
            QMatrix4x4 m;
            for (QObject* n = node; n && n != m_robot.get(); n = parentNode(n)) {
                QMatrix4x4 local;
                local.translate(n->property("position").value<QVector3D>());
                local.rotate(n->property("rotation").value<QQuaternion>());
                local.scale(n->property("scale").value<QVector3D>());
                m = local * m;
            }
            return m;
        };
        for (QObject* skin : {left, right}) {
            QQmlListReference joints(skin, "joints");
            const auto poses = skin->property("inverseBindPoses").value<QList<QMatrix4x4>>();
            QCOMPARE(joints.count(), 46);
            QCOMPARE(poses.size(), 46);
            for (int i = 0; i < 46; ++i) {
                QCOMPARE(joints.at(i)->objectName(), QString::fromLatin1(JointOrder[i]));
                // The inverse bind pose takes a vertex from the robot's space into the joint's,
                // and the rest transform brings it back, so at rest the product is the identity
                // and the hands are drawn undeformed. If a bone's rest position is edited without
                // its pose, this check fails with the joint's name.
                const QMatrix4x4 product = poses.at(i) * rest(joints.at(i));
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        QVERIFY2(std::abs(product(r, c) - (r == c ? 1.0f : 0.0f)) < 4e-5f, JointOrder[i]);
            }
            // Entries 6 and 7 are HeadTurn and Head. Equal poses mean that Head adds no offset or
            // turn of its own at rest, so turning HeadTurn pivots the head exactly where Head
            // itself would.
            QCOMPARE(poses.at(6), poses.at(7));
            // Absolute values for Root (index 0) and Hand.L (index 17). The product check above
            // compares the skins only with the nodes of the same scene, so a change that moved
            // both alike would pass it; these numbers would not.
            const QMatrix4x4 rootPose(0.665444f, 0, -0.746448f, 10.4826f, 0, 1, 0, -0.270772f, 0.746448f, 0, 0.665444f,
                                      2.43388f, 0, 0, 0, 1);
            const QMatrix4x4 handPose(-0.537743f, 0.122562f, 0.834154f, -9.4544f, -0.0825392f, -0.992278f, 0.0925864f,
                                      -0.855207f, 0.83906f, -0.0190626f, 0.543706f, 3.93429f, 0, 0, 0, 1);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    QVERIFY(std::abs(poses.at(0)(r, c) - rootPose(r, c)) < 1e-4f);
                    QVERIFY(std::abs(poses.at(17)(r, c) - handPose(r, c)) < 1e-4f);
                }
        }
    }

    // The robot stands about 2.03 tall on its feet; the visor faces +z of the armature.
    void robotProportions()
    {
        QObject* armature = one(m_robot.get(), QStringLiteral("Armature"));
        QCOMPARE(armature->property("position").value<QVector3D>(), QVector3D(-8.79233f, 0, 6.20507f));
        // Carries the node's origin up to the armature, applying scale, rotation and then
        // translation at each level. The loop ends at the armature without applying it, so results
        // are relative to it and its offset of -8.79 in x and 6.21 in z does not show up in them.
        const auto at = [&](const char* name) {
            QVector3D p;
            for (QObject* n = one(m_robot.get(), QString::fromLatin1(name)); n != armature; n = parentNode(n))
                p = n->property("rotation")
                        .value<QQuaternion>()
                        .rotatedVector(p * n->property("scale").value<QVector3D>())
                    + n->property("position").value<QVector3D>();
            return p;
        };
        // BubbleAnchor hangs from the head at its top, so its height stands for the robot's. The
        // feet check also fixes the sides: the robot's left is +x and its right -x, each more than
        // a quarter unit from the middle.
        QVERIFY(std::abs(at("BubbleAnchor").y() - 2.0284f) < 1e-3f);
        QVERIFY(std::abs(at("Head").y() - 0.843061f) < 1e-5f);
        QVERIFY(at("Foot.L").x() > 0.25f && at("Foot.R").x() < -0.25f);
    }

    // The thirteen clips in order: disabled at frame 0 with one stopped looping animation that
    // runs end-frame milliseconds, their tracks, keyframe files on the 24-a-second grid.
    void robotClips_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("row");
        // The running number becomes the clip's index. It must follow the rows of Clips without a
        // gap, because it picks the clip from clipsOf() and is part of the expected file names.
        int i = 0;
        for (const char* r : Clips) {
            QTest::newRow(r) << i++ << QString::fromLatin1(r).split(QLatin1Char('|'));
        }
    }
    void robotClips()
    {
        QFETCH(int, index);
        QFETCH(QStringList, row);
        const QList<QObject*> clips = clipsOf(m_robot.get());
        QCOMPARE(clips.size(), 13);
        QObject* clip = clips.at(index);
        QCOMPARE(clip->objectName(), row[0]);
        const int end = row[1].toInt();
        // At 1000 frames a second one frame is one millisecond. That is why the animation's
        // duration, its "to" value and the clip's end frame can all be compared with the same
        // number.
        QCOMPARE(clip->property("framesPerSecond").toDouble(), 1000.0);
        QCOMPARE(clip->property("startFrame").toDouble(), 0.0);
        QCOMPARE(clip->property("endFrame").toDouble(), double(end));
        QCOMPARE(clip->property("currentFrame").toDouble(), 0.0);
        QCOMPARE(clip->property("enabled").toBool(), false);
        QQmlListReference animations(clip, "animations");
        QCOMPARE(animations.count(), 1);
        QObject* animation = animations.at(0);
        QCOMPARE(animation->property("duration").toInt(), end);
        QCOMPARE(animation->property("from").toDouble(), 0.0);
        QCOMPARE(animation->property("to").toDouble(), double(end));
        QCOMPARE(animation->property("running").toBool(), false);
        QCOMPARE(animation->property("loops").toInt(), -1);

        QQmlListReference groups(clip, "keyframeGroups");
        QCOMPARE(groups.count(), row[2].toInt());
        int files = 0;
        double latest = 0;
        QStringList tracks;
        for (qsizetype g = 0; g < groups.count(); ++g) {
            QObject* group = groups.at(g);
            QObject* target = group->property("target").value<QObject*>();
            QVERIFY(target);
            const QString property = group->property("property").toString();
            const QUrl source = group->property("keyframeSource").toUrl();
            QQmlListReference inline_(group, "keyframes");
            int keys = 0;
            // A track without a file holds one pose: a single inline keyframe at frame 0, so the
            // value stays the same for the whole clip. It counts as one key in the track list, and
            // not as a file.
            if (source.isEmpty()) {
                QCOMPARE(inline_.count(), 1);
                QCOMPARE(inline_.at(0)->property("frame").toDouble(), 0.0);
                keys = 1;
            } else {
                ++files;
                // File names are built from the target's QML id, the property and the clip's
                // index, for example "animations/hand_L_rotation_9.qad" for the left hand in
                // "Dancing", the clip at index 9. The id is known only to the QML context that
                // declared the object, hence the lookup there.
                const QString idName = QQmlEngine::contextForObject(target)->nameForObject(target);
                QCOMPARE(source.toString(), QStringLiteral("animations/%1_%2_%3.qad").arg(idName, property).arg(index));
                const Keys k = readKeys(ModuleDir + QStringLiteral("ui/robot/") + source.toString());
                QVERIFY2(k.count >= 2 && k.count <= 119, qPrintable(source.toString()));
                QCOMPARE(k.type, property == QLatin1String("rotation") ? 4117 : 4115);
                QCOMPARE(k.first, 0.0);
                QVERIFY(k.ascending && k.onGrid && k.linear);
                latest = std::max(latest, k.last);
                keys = k.count;
            }
            const QString name = target->objectName();
            // Splits the targets between the clips, so that the accessory clip can run beside any
            // body clip without both writing one property. Body clips also leave HeadTurn alone
            // and scale nothing, which leaves those free for other code to set.
            QVERIFY2(index == 12 ? (name == QLatin1String("Heart") || name == QLatin1String("Belly Gears"))
                                 : (name != QLatin1String("Heart") && name != QLatin1String("Belly Gears")
                                    && name != QLatin1String("HeadTurn") && property != QLatin1String("scale")),
                     qPrintable(name));
            tracks.append(QStringLiteral("%1 %2 %3")
                              .arg(QQmlEngine::contextForObject(target)->nameForObject(target), property)
                              .arg(keys));
        }
        QCOMPARE(files, row[3].toInt());
        // End frames are the last key rounded up to a whole millisecond. "Idle" has its last key
        // at step 43, 1791.67, and ends at 1792. "WalkStart" ends on step 12, exactly 500; without
        // the small subtraction a stored 500.00001 would round up to 501.
        QCOMPARE(int(std::ceil(latest - 1e-3)), end);
        const QHash<int, const char*> declared{
            {9, DancingTracks}, {10, PointingTracks}, {11, ThumbsUpTracks}, {12, TummyTracks}};
        // Only the gesture and accessory clips have their tracks written out, so for the others
        // the number of tracks and files is all that is fixed. The joined text fixes targets,
        // properties, key counts and order together.
        if (declared.contains(index))
            QCOMPARE(tracks.join(QLatin1Char(';')), QString::fromLatin1(declared.value(index)));
    }

    // Beside the files the clips name, the folder holds the 120 that none names, as an asset
    // import stores them with the body clips: each one's copy of the belly gears' and the heart's
    // motion, which run 4166.67 and 5333.33 frames, and position tracks of bones; every one in
    // the timeline's keyframe form on the 24-a-second grid from frame 0, and nothing loads them.
    void unnamedKeyframeFiles()
    {
        // A set of file names, so a file that two clips named would count once. The body clips and
        // the accessory clip are both collected, since a file used by either is not a leftover.
        QSet<QString> named;
        for (QObject* clip : clipsOf(m_robot.get())) {
            QQmlListReference groups(clip, "keyframeGroups");
            for (qsizetype g = 0; g < groups.count(); ++g) {
                const QUrl source = groups.at(g)->property("keyframeSource").toUrl();
                if (!source.isEmpty())
                    named.insert(source.fileName());
            }
        }
        QStringList unnamed;
        QDirIterator files(ModuleDir + QStringLiteral("ui/robot/animations"), {QStringLiteral("*.qad")}, QDir::Files);
        while (files.hasNext()) {
            const QString name = QFileInfo(files.next()).fileName();
            if (!named.contains(name))
                unnamed.append(name);
        }
        // 279 is the sum of the file column in Clips, so no file is shared between clips. Together
        // with the 120 others the folder holds 399 keyframe files.
        QCOMPARE(named.size(), 279);
        QCOMPARE(unnamed.size(), 120);
        // The clips' files hold 9,052 keys in 233,955 bytes: the grid keys a track can do
        // without are left out of them.
        int keys = 0;
        qint64 bytes = 0;
        for (const QString& name : std::as_const(named)) {
            const QString path = ModuleDir + QStringLiteral("ui/robot/animations/") + name;
            keys += readKeys(path).count;
            bytes += QFileInfo(path).size();
        }
        QCOMPARE(keys, 9052);
        QCOMPARE(bytes, qint64(233955));
        int positions = 0;
        for (const QString& name : std::as_const(unnamed)) {
            const Keys k = readKeys(ModuleDir + QStringLiteral("ui/robot/animations/") + name);
            QVERIFY2(k.count >= 2, qPrintable(name));
            QVERIFY2(k.first == 0 && k.ascending && k.onGrid && k.linear, qPrintable(name));
            QCOMPARE(k.type, name.contains(QLatin1String("_rotation_")) ? 4117 : 4115);
            positions += name.contains(QLatin1String("_position_")) ? 1 : 0;
            // Stored with a body clip (suffix 0 to 11), never with the accessory clip.
            const int clip = name.section(QLatin1Char('_'), -1).section(QLatin1Char('.'), 0, 0).toInt();
            QVERIFY2(clip >= 0 && clip <= 11, qPrintable(name));
        }
        // The other 24 are a gears rotation and a heart scale for each of the twelve body clips:
        // 96 + 24 = 120.
        QCOMPARE(positions, 96);
        const Keys gears = readKeys(ModuleDir + QStringLiteral("ui/robot/animations/belly_Gears_rotation_9.qad"));
        const Keys heart = readKeys(ModuleDir + QStringLiteral("ui/robot/animations/heart_scale_9.qad"));
        QVERIFY(unnamed.contains(QStringLiteral("belly_Gears_rotation_9.qad"))
                && unnamed.contains(QStringLiteral("heart_scale_9.qad")));
        // 4166.67 is grid step 100 and 5333.33 is step 128, both far past the 2250 where
        // "Dancing", the clip they are stored with, ends. Playing them from that clip would cut
        // the motion off.
        QVERIFY(std::abs(gears.last - 4166.67) < 0.01);
        QVERIFY(std::abs(heart.last - 5333.33) < 0.01);
    }

    // The held poses every body clip shares, and the right foot's constant in all of them.
    void robotHeldPoses()
    {
        for (QObject* clip : clipsOf(m_robot.get())) {
            // The accessory clip does not touch the feet, so it has no such track to find.
            if (clip->objectName() == QLatin1String("Tummy Idle"))
                continue;
            QQmlListReference groups(clip, "keyframeGroups");
            bool footHeld = false;
            for (qsizetype g = 0; g < groups.count(); ++g) {
                QObject* group = groups.at(g);
                if (group->property("target").value<QObject*>()->objectName() != QLatin1String("Foot.R")
                    || group->property("property").toString() != QLatin1String("rotation"))
                    continue;
                QQmlListReference keys(group, "keyframes");
                QCOMPARE(keys.count(), 1);
                // All twelve body clips must hold exactly the same rotation, so the foot does not
                // turn when the controller goes from one clip to the next. The flag below catches
                // a clip that has no track for it at all, which the loop alone would pass over.
                QCOMPARE(keys.at(0)->property("value").value<QQuaternion>(), QQuaternion(0.5f, 0.5f, -0.5f, -0.5f));
                footHeld = true;
            }
            QVERIFY2(footHeld, qPrintable(clip->objectName()));
        }
    }

    // The poses the controller relies on where it switches clips without blending: loops meet
    // themselves, walk stages meet, the gestures start and end where "Idle" starts, and one
    // standing pose begins and ends the others (positions to 1e-5, turns to about 0.01 degree).
    void robotPoseRelations_data()
    {
        QTest::addColumn<QString>("clipA");
        QTest::addColumn<double>("frameA");
        QTest::addColumn<QString>("clipB");
        QTest::addColumn<double>("frameB");
        const auto row = [](const char* tag, const char* a, double fa, const char* b, double fb) {
            QTest::newRow(tag) << QString::fromLatin1(a) << fa << QString::fromLatin1(b) << fb;
        };
        row("Idle loops", "Idle", 0, "Idle", 1792);
        row("WalkCycle loops", "WalkCycle", 0, "WalkCycle", 1084);
        row("WalkStart leads into WalkCycle", "WalkStart", 500, "WalkCycle", 0);
        row("WalkEnd starts where WalkCycle ends", "WalkCycle", 1084, "WalkEnd", 0);
        row("WalkEnd ends standing", "WalkEnd", 1084, "WalkStart", 0);
        row("Wave starts standing", "Wave", 0, "WalkStart", 0);
        row("Giggling starts standing", "Giggling", 0, "WalkStart", 0);
        row("Giggling ends standing", "Giggling", 3334, "WalkStart", 0);
        row("ThumbsUp starts at Idle", "ThumbsUp", 0, "Idle", 0);
        row("ThumbsUp ends at Idle", "ThumbsUp", 1792, "Idle", 0);
        row("Dancing starts at Idle", "Dancing", 0, "Idle", 0);
        row("Dancing ends at Idle", "Dancing", 2250, "Idle", 0);
        row("the second stash is WalkCycle", "[Action Stash].001", 620, "WalkCycle", 620);
        row("the first stash is WalkStart", "[Action Stash]", 250, "WalkStart", 250);
        row("the first stash holds the walk's start", "[Action Stash]", 1500, "WalkStart", 500);
    }
    void robotPoseRelations()
    {
        QFETCH(QString, clipA);
        QFETCH(double, frameA);
        QFETCH(QString, clipB);
        QFETCH(double, frameB);
        // Both poses are copies of values, so the second call may switch the clips without
        // changing the first result. The two names may be the same clip, as in the loop cases,
        // which then compare its first and last frame.
        const Pose a = sample(clipA, frameA), b = sample(clipB, frameB);
        int compared = 0;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            // Clips drive different sets of nodes, so only those that both drive are compared. The
            // check after the loop asks for more than ten, so that two clips with hardly a node in
            // common cannot pass by comparing nothing.
            if (!b.contains(it.key()))
                continue;
            const auto& [pa, qa] = it.value();
            const auto& [pb, qb] = b.value(it.key());
            const QString node = it.key()->objectName();
            QVERIFY2((pa - pb).length() < 1e-5f, qPrintable(node));
            // the same turn, whatever the sign, to single precision (1e-4 is about 0.01 degree)
            const QQuaternion na = qa.normalized(), nb = qb.normalized();
            // A quaternion and its negative are the same turn. If the dot product is negative the
            // two have opposite signs, and adding them gives the difference that subtracting gives
            // otherwise: for q and -q the sum is 0, while the subtraction would give 2q and fail.
            const QQuaternion d = QQuaternion::dotProduct(na, nb) < 0 ? na + nb : na - nb;
            QVERIFY2(std::max({std::abs(d.scalar()), std::abs(d.x()), std::abs(d.y()), std::abs(d.z())}) < 1e-4f,
                     qPrintable(node));
            ++compared;
        }
        QVERIFY(compared > 10);
    }

    // The accessory clip moves the heart and the belly gears and nothing else.
    void tummyMovesOnlyTheBelly()
    {
        // Sampling with an empty name turns all clips off and reads the body nodes as they stand.
        // The heart and the gears are not among those nodes, so their own rest values are read
        // from the properties below, while no clip is running.
        const Pose rest = sample(QString(), 0);
        QObject* heart = one(m_robot.get(), QStringLiteral("Heart"));
        QObject* gears = one(m_robot.get(), QStringLiteral("Belly Gears"));
        const QVector3D heartRest = heart->property("scale").value<QVector3D>();
        const QQuaternion gearsRest = gears->property("rotation").value<QQuaternion>();
        // The returned pose is ignored: sample() reports only targets of body clips, and this clip
        // has none of them. The call is made for its effect, which is to leave the clip enabled at
        // frame 667, where both motions must show. A dot product of 0.999 is a turn of about 5
        // degrees.
        sample(QStringLiteral("Tummy Idle"), 667);
        QVERIFY(heart->property("scale").value<QVector3D>().x() > heartRest.x() * 1.1f);
        QVERIFY(std::abs(QQuaternion::dotProduct(gears->property("rotation").value<QQuaternion>(), gearsRest))
                < 0.999f);
        // This call disables the accessory clip first, then reads the same nodes as `rest`. The
        // comparison is exact, as none of these values should have been written in between.
        const Pose after = sample(QString(), 0);
        for (auto it = rest.cbegin(); it != rest.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()->objectName()));
        sample(QStringLiteral("Tummy Idle"), 0);
        QCOMPARE(heart->property("scale").value<QVector3D>(), QVector3D(1, 1, 1));
        // By frame 5000 the gears have come back to their rest rotation, although the clip runs on
        // to 5334. The clip can therefore loop without a visible jump of the gears.
        sample(QStringLiteral("Tummy Idle"), 5000);
        QCOMPARE(gears->property("rotation").value<QQuaternion>(), gearsRest);
        disableClips();
    }

    // The desk set's tree: every node and model under its parent with its mesh and its one
    // material; nothing casts, the desk always receives, the rest only in the full tier.
    void deskTree_data() { addRows(DeskTree); }
    void deskTree()
    {
        QFETCH(QStringList, row);
        QList<QObject*> found;
        // Node and material names overlap in this scene: "Wall" is both a model and the material
        // on it. Materials are dropped by class name before the result is counted, which one()
        // could not do.
        for (QObject* o : named(m_desk.get(), row[0]))
            if (!QString::fromLatin1(o->metaObject()->className()).contains(QLatin1String("Material")))
                found.append(o);
        QCOMPARE(found.size(), 1);
        QObject* node = found.first();
        checkPlace(m_desk.get(), node, row);
        if (QTest::currentTestFailed() || row[2].isEmpty())
            return;
        QCOMPARE(node->property("castsShadows").toBool(), false);
        const bool desk = row[0] == QLatin1String("Desk Mesh");
        QObject* deskMaterial = one(m_desk.get(), QStringLiteral("GLTF_DeskMaterial"));
        for (const bool reduced : {false, true}) {
            m_desk->setProperty("reducedShadows", reduced);
            // For the desk the expected value is true in both tiers; for any other model it is
            // true only in the full one. The desk alone also receives reflections, as checked
            // after the loop.
            QCOMPARE(node->property("receivesShadows").toBool(), desk || !reduced);
            // Both tiers draw the desk top with its normal map.
            QVERIFY(deskMaterial->property("normalMap").value<QObject*>());
        }
        m_desk->setProperty("reducedShadows", false);
        QCOMPARE(node->property("receivesReflections").toBool(), desk);
    }

    // 28 nodes, 15 models, one camera parked where the monitor framing starts from.
    void deskCounts()
    {
        int nodes = 0, models = 0, cameras = 0, materials = 0;
        for (QObject* o : m_desk->findChildren<QObject*>()) {
            const QString cls = QString::fromLatin1(o->metaObject()->className());
            // A camera is a node and has "eulerRotation" too, so it must be sorted out before the
            // last branch, as must the models. 28 nodes and 15 models make the 43 rows of
            // DeskTree.
            if (cls.contains(QLatin1String("PrincipledMaterial")))
                ++materials;
            else if (cls.contains(QLatin1String("PerspectiveCamera")))
                ++cameras;
            else if (isModel(o))
                ++models;
            else if (o->metaObject()->indexOfProperty("eulerRotation") >= 0)
                ++nodes;
        }
        QCOMPARE(nodes, 28);
        QCOMPARE(models, 15);
        QCOMPARE(cameras, 1);
        QCOMPARE(materials, 15);
        QObject* camera = one(m_desk.get(), QStringLiteral("Step2"));
        QCOMPARE(camera->property("position").value<QVector3D>(), QVector3D(6.57201f, 2.70555f, 10.6269f));
        QVERIFY(std::abs(camera->property("fieldOfView").toFloat() - 39.5977516f) < 1e-4f);
        QCOMPARE(camera->property("fieldOfViewOrientation").toInt(), 1); // Horizontal
        // The onboarding finds the monitor's screen by its material's name: one material, one model.
        QObject* screen = one(m_desk.get(), QStringLiteral("screen"));
        QVERIFY(screen);
        QStringList users;
        for (QObject* o : m_desk->findChildren<QObject*>())
            if (isModel(o) && materialNames(o).contains(QLatin1String("screen")))
                users.append(o->objectName());
        QCOMPARE(users, QStringList{QStringLiteral("Object_5")});
    }

    // The plant's masked leaves take an opaque depth prepass in both tiers, so no material of
    // the set needs sorted transparency.
    void plantDepthPrepass()
    {
        QObject* leaves = one(m_desk.get(), QStringLiteral("GLTF_Low_PolyPlant"));
        QVERIFY(leaves);
        for (const bool reduced : {false, true}) {
            m_desk->setProperty("reducedTranslucency", reduced);
            QCOMPARE(leaves->property("depthDrawMode").toInt(), 3); // OpaquePrePass
        }
        m_desk->setProperty("reducedTranslucency", false);
    }

    // The desk top reads metalness and roughness from its packed map through the first UV set
    // and occlusion from the same image through the second; metalness and roughness scale them
    // at 1, and a change of that one image changes all three.
    void deskMaterialMaps()
    {
        QObject* desk = one(m_desk.get(), QStringLiteral("GLTF_DeskMaterial"));
        QVERIFY(desk);
        // Returns the texture object in a slot. Comparing these pointers tells one shared texture
        // from two separate ones: metalness and roughness share one, while occlusion needs its own
        // because a texture object carries one UV index.
        const auto map = [&](const char* slot) { return desk->property(slot).value<QObject*>(); };
        QVERIFY(map("metalnessMap") && map("occlusionMap") && map("normalMap"));
        QCOMPARE(map("metalnessMap"), map("roughnessMap"));
        QVERIFY(map("occlusionMap") != map("metalnessMap"));
        QCOMPARE(map("metalnessMap")->property("indexUV").toInt(), 0);
        QCOMPARE(map("occlusionMap")->property("indexUV").toInt(), 1);
        QCOMPARE(desk->property("metalness").toDouble(), 1.0);
        QCOMPARE(desk->property("roughness").toDouble(), 1.0);
        const QUrl packed = m_desk->property("textureData45").toUrl();
        QCOMPARE(map("metalnessMap")->property("source").toUrl(), packed);
        QCOMPARE(map("occlusionMap")->property("source").toUrl(), packed);
        // Swaps in another of the set's maps to show that the sources are bound to the property.
        // Textures that had been given the file's path directly would pass the comparisons above
        // and fail here. The packed map is put back afterwards for the later cases.
        const QUrl other = m_desk->property("textureData47").toUrl();
        m_desk->setProperty("textureData45", other);
        QCOMPARE(map("metalnessMap")->property("source").toUrl(), other);
        QCOMPARE(map("occlusionMap")->property("source").toUrl(), other);
        m_desk->setProperty("textureData45", packed);
        // The wood holds no metal: the map's metalness channel is 0 everywhere, so the map
        // changes nothing of the desk's look.
        QImage orm(ModuleDir + QStringLiteral("ui/set/maps/textureData45.png"));
        QVERIFY(!orm.isNull());
        int metal = 0;
        for (int y = 0; y < orm.height(); ++y)
            for (int x = 0; x < orm.width(); ++x)
                metal = std::max(metal, qBlue(orm.pixel(x, y)));
        QCOMPARE(metal, 0);
    }

    // The exposure switch: the desk's light map and the eleven baked props follow it, the
    // screen, the white-emitting part and the wall do not.
    void deskExposure_data()
    {
        QTest::addColumn<double>("exposure");
        QTest::newRow("as baked") << 1.0;
        QTest::newRow("closeup") << 0.9;
        QTest::newRow("dark") << 0.0;
    }
    void deskExposure()
    {
        QFETCH(double, exposure);
        m_desk->setProperty("bakedExposure", exposure);
        // The props are unlit, so their tint is a display colour and has to be converted from the
        // linear exposure: 0.9 becomes 0.9^(1/2.2), about 0.953, for each channel. The desk's
        // emissive factor is linear already and takes 0.9 as it is. 1 and 0 stay the same either
        // way.
        const double tint = std::pow(exposure, 1 / 2.2);
        for (const char* name : BakedProps) {
            QObject* m = nullptr;
            for (QObject* o : named(m_desk.get(), QString::fromLatin1(name)))
                if (QString::fromLatin1(o->metaObject()->className()).contains(QLatin1String("Material")))
                    m = o;
            QVERIFY(m);
            const QColor c = m->property("baseColor").value<QColor>();
            // The tolerance is about one step of an 8-bit channel (1/255 is 0.0039), which allows
            // for a colour that was rounded on its way through QColor.
            QVERIFY2(std::abs(c.redF() - tint) < 0.004 && std::abs(c.greenF() - tint) < 0.004
                         && std::abs(c.blueF() - tint) < 0.004,
                     name);
            QCOMPARE(m->property("lighting").toInt(), 0); // NoLighting
        }
        QObject* deskMaterial = one(m_desk.get(), QStringLiteral("GLTF_DeskMaterial"));
        QCOMPARE(deskMaterial->property("emissiveFactor").value<QVector3D>(),
                 QVector3D(float(exposure), float(exposure), float(exposure)));
        // Must read the same at every exposure, so the screen stays lit when the baked props go
        // dark.
        QCOMPARE(one(m_desk.get(), QStringLiteral("screen"))->property("emissiveFactor").value<QVector3D>(),
                 QVector3D(0.8f, 0.8f, 0.8f));
        m_desk->setProperty("bakedExposure", 1.0);
    }

    // Every map is an image of the size the scenes are made for; the keyboard's alone has no mips.
    void maps_data() { addRows(Maps); }
    void maps()
    {
        QFETCH(QStringList, row);
        QObject* root = row[0] == QLatin1String("robot") ? m_robot.get() : m_desk.get();
        const QString url = root->property(qPrintable(row[1])).toUrl().toString();
        QVERIFY(url.startsWith(QLatin1String("maps/")));
        // The property holds a path relative to its scene, such as "maps/...", so the scene's own
        // folder is put in front. Reading through the resource system checks the picture that is
        // built into the module, not just the one in the source tree.
        const QImage image(QStringLiteral(":/qt/qml/com/bramblecove/components/ui/%1/%2").arg(row[0], url));
        QCOMPARE(image.size(), QSize(row[2].toInt(), row[3].toInt()));
        bool used = false;
        for (QObject* o : root->findChildren<QObject*>()) {
            // Only textures have "generateMipmaps", which sorts out models and other objects that
            // have a "source" as well. At least one texture must use the map, or the property
            // would be a leftover that nothing draws.
            if (o->metaObject()->indexOfProperty("generateMipmaps") < 0
                || o->property("source").toUrl().toString() != url)
                continue;
            used = true;
            const bool keyboard = row[0] == QLatin1String("set") && row[1] == QLatin1String("textureData67");
            QCOMPARE(o->property("generateMipmaps").toBool(), !keyboard);
        }
        QVERIFY(used);
    }

    // Both scenes drawn at the stage's three framings under its key light: the robot and the
    // monitor's screen are where the cameras look. Pictures go to screenshots/.
    void render_data()
    {
        QTest::addColumn<QVector3D>("position");
        QTest::addColumn<QQuaternion>("rotation");
        QTest::addColumn<QVector3D>("robotAt");
        QTest::addColumn<double>("robotYaw");
        QTest::newRow("desk") << QVector3D(-17.57f, 33.0f, 1389.5f)
                              << QQuaternion(0.875441f, -0.043328f, 0.480791f, 0.023796f)
                              << QVector3D(-844.032f, -212, 595.68f) << 0.0;
        QTest::newRow("monitor") << QVector3D(350.111f, 73.561f, 791.014f)
                                 << QQuaternion(0.706262f, -0.008738f, 0.707843f, 0.008757f)
                                 << QVector3D(-907.032f, -212, 445.68f) << 30.0;
        QTest::newRow("closeup") << QVector3D(-124.078f, -97, 192.726f)
                                 << QQuaternion(0.317207f, -0.00789f, 0.94803f, 0.023582f)
                                 << QVector3D(-626.199f, -212, 661.236f) << 84.737;
    }
    void render()
    {
        QFETCH(QVector3D, position);
        QFETCH(QQuaternion, rotation);
        QFETCH(QVector3D, robotAt);
        QFETCH(double, robotYaw);
        if (!m_view) {
            // One window for all framings: the scenes load once and the camera moves.
            m_view = std::make_unique<QQuickView>(&m_engine, nullptr);
            m_view->resize(1280, 720);
            QQmlComponent stage(&m_engine);
            // The stage is a QML file of the tests, loaded from disk and not from the module. It
            // brings its own robot and set, so what is drawn here is separate from m_robot and
            // m_desk. Its item is sized like the window, so item coordinates are picture
            // coordinates too.
            stage.loadUrl(QUrl::fromLocalFile(
                QStringLiteral(QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components/tests/stage/StageView.qml")));
            m_stage.reset(stage.create());
            QVERIFY2(m_stage, qPrintable(stage.errorString()));
            auto* stageItem = qobject_cast<QQuickItem*>(m_stage.get());
            stageItem->setParentItem(m_view->contentItem());
            stageItem->setSize(QSizeF(1280, 720));
        }
        QQuickView& view = *m_view;
        auto* item = qobject_cast<QQuickItem*>(m_stage.get());
        QObject* root = m_stage.get();
        item->setProperty("cameraPosition", position);
        item->setProperty("cameraRotation", rotation);
        item->setProperty("robotPosition", robotAt);
        item->setProperty("robotYaw", robotYaw);
        // The render thread's swaps arrive queued, some maybe after this function has returned:
        // the count they add to outlives it.
        const auto frames = std::make_shared<int>(0);
        // The signal comes from the render thread; naming `this` as context makes the lambda run
        // in the test's thread, where the count is read. The lambda holds its own share of the
        // counter and no reference to a local.
        const auto counting = connect(&view, &QQuickWindow::frameSwapped, this, [frames] { ++*frames; });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The comma expression asks for a new frame on each poll. The scene is still, so without
        // update() the window might swap once and then stop, and the count would not reach three.
        // The long timeout leaves room for the first frames, which have to load textures and
        // compile shaders.
        QTRY_VERIFY_WITH_TIMEOUT((view.update(), *frames >= 3), 30000);
        disconnect(counting);
        const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + QStringLiteral("/stage-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));

        // The robot's head: the pixels around the projection of a point just under its crown are
        // its white shell, not the background.
        QObject* robot = one(root, QStringLiteral("robot"));
        const auto at = [&](const char* name) {
            // scenePosition includes where the stage has put and turned the robot, unlike the
            // positions relative to the armature in robotProportions().
            return one(robot, QString::fromLatin1(name))->property("scenePosition").value<QVector3D>();
        };
        const QVector3D crown = at("BubbleAnchor");
        QVector3D s;
        QMetaObject::invokeMethod(item, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, s),
                                  Q_ARG(QVector3D, crown + (at("Head") - crown) * 0.15f));
        // The point lies 15 percent of the way from the bubble's anchor down to the head's pivot,
        // inside the shell and not at its edge. mapFrom3DScene turns it into item coordinates for
        // the current camera.
        const QPoint head(int(s.x()), int(s.y()));
        QVERIFY2(QRect(0, 0, 1280, 720).contains(head), "the robot's head is out of the picture");
        const QColor background(0x10, 0x12, 0x16);
        int robotPixels = 0;
        for (int dy = -6; dy <= 6; dy += 3)
            for (int dx = -6; dx <= 6; dx += 3) {
                // Samples a 5 by 5 grid, three pixels apart, around the point. At least 21 of the
                // 25 must differ from the background's red and green by more than 40 together, so
                // a few darker pixels are allowed but a missing robot is not.
                const QColor c = shot.pixelColor(head + QPoint(dx, dy));
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) > 40)
                    ++robotPixels;
            }
        QVERIFY2(robotPixels > 20, "the robot is not drawn where its head is");
        // The picture is a scene, not one colour: many distinct tones.
        QSet<QRgb> tones;
        // Keeps the top four bits of each channel, so close shades count as one tone, and looks at
        // one pixel in each 16 by 16 block: 80 by 45, or 3600 samples. A blank or barely lit
        // picture stays well below 60 tones.
        for (int y = 0; y < shot.height(); y += 16)
            for (int x = 0; x < shot.width(); x += 16)
                tones.insert(shot.pixel(x, y) & 0xF0F0F0);
        QVERIFY(tones.size() > 60);
    }

    // The visor's front takes the top half of the face texture's 512 x 1024 (V 0 to 0.5): with
    // a texture green above and red below on the face, the whole visor shows green.
    void visorTakesTheTopHalfOfTheFaceTexture()
    {
        QVERIFY2(m_view && m_stage, "the render cases set the stage up");
        auto* item = qobject_cast<QQuickItem*>(m_stage.get());
        // The same framing as the "closeup" case of render(), in which the robot's face is turned
        // to the camera.
        item->setProperty("cameraPosition", QVector3D(-124.078f, -97, 192.726f));
        item->setProperty("cameraRotation", QQuaternion(0.317207f, -0.00789f, 0.94803f, 0.023582f));
        item->setProperty("robotPosition", QVector3D(-626.199f, -212, 661.236f));
        item->setProperty("robotYaw", 84.737);
        QObject* face = one(one(m_stage.get(), QStringLiteral("robot")), QStringLiteral("Face"));
        QVERIFY(face);
        QQmlComponent halves(&m_engine);
        // A live 512 by 1024 item serves as the texture, laid out like the real face: green in
        // rows 0 to 511, red below. It sits at x -4096 so that the window does not show it.
        // Without lighting, the colours reach the picture unshaded, which is what the tight
        // thresholds below need.
        halves.setData("import QtQuick\nimport QtQuick3D\n"
                       "Item { id: source; x: -4096; width: 512; height: 1024\n"
                       "  Rectangle { width: 512; height: 512; color: '#00ff00' }\n"
                       "  Rectangle { y: 512; width: 512; height: 512; color: '#ff0000' }\n"
                       "  property PrincipledMaterial material: PrincipledMaterial {\n"
                       "    lighting: PrincipledMaterial.NoLighting; cullMode: Material.NoCulling\n"
                       "    baseColorMap: Texture { sourceItem: source; flipV: false } } }",
                       QUrl());
        std::unique_ptr<QObject> source(halves.create());
        QVERIFY2(source, qPrintable(halves.errorString()));
        // Only an item that belongs to a window is rendered, and a texture made from an item that
        // is not rendered stays empty.
        qobject_cast<QQuickItem*>(source.get())->setParentItem(m_view->contentItem());
        QQmlListReference materials(face, "materials");
        // The face's own materials are kept aside, as the list is cleared to make room for the
        // test material. They go back right after the picture is taken and before the comparisons,
        // so the face is whole again even if these fail, and before `source`, which holds the test
        // material, is destroyed.
        QList<QObject*> own;
        for (qsizetype i = 0; i < materials.count(); ++i)
            own.append(materials.at(i));
        materials.clear();
        materials.append(source->property("material").value<QObject*>());
        // Down the visor's front through its middle, from a fifth below its top edge to a fifth
        // above its bottom one, in the view's coordinates.
        const auto along = [&](double t) {
            // The expression runs with the face as its scope, so `bounds` and mapPositionToScene
            // are the model's own. t = 0 is the top edge and t = 1 the bottom one, halfway across
            // and on the front plane at the largest z.
            QQmlExpression point(
                qmlContext(face), face,
                QStringLiteral("mapPositionToScene(Qt.vector3d((bounds.minimum.x + bounds.maximum.x) / 2, "
                               "bounds.maximum.y - (bounds.maximum.y - bounds.minimum.y) * %1, "
                               "bounds.maximum.z))")
                    .arg(t));
            const QVector3D scene = point.evaluate().value<QVector3D>();
            QVector3D s;
            QMetaObject::invokeMethod(item, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, s), Q_ARG(QVector3D, scene));
            return QPointF(s.x(), s.y());
        };
        const auto frames = std::make_shared<int>(0);
        const auto counting = connect(m_view.get(), &QQuickWindow::frameSwapped, this, [frames] { ++*frames; });
        QTRY_VERIFY_WITH_TIMEOUT((m_view->update(), *frames >= 3), 30000);
        disconnect(counting);
        const QImage shot = m_view->grabWindow().convertToFormat(QImage::Format_RGB32);
        materials.clear();
        for (QObject* m : std::as_const(own))
            materials.append(m);
        int green = 0, red = 0;
        // From 0.2 to 0.8 in steps of 0.05 is 13 points, the number of green ones expected below.
        // The limit is 0.8001 because adding 0.05 twelve times can end slightly above 0.8, which
        // would lose the last point.
        for (double t = 0.2; t <= 0.8001; t += 0.05) {
            const QColor c = shot.pixelColor(along(t).toPoint());
            green += c.green() > 150 && c.red() < 90 ? 1 : 0;
            red += c.red() > 150 && c.green() < 90 ? 1 : 0;
        }
        // Checked first, since a red point says more than a missing green one: it means that the
        // visor reaches into the lower half of the texture.
        QCOMPARE(red, 0);
        QCOMPARE(green, 13);
    }

    // The generator, run into an empty folder, writes exactly the files the module ships.
    void generatorWritesTheCommittedFiles()
    {
        QTemporaryDir out;
        QProcess gen;
        // Error output is merged into the normal one, so that the message of a failed run contains
        // the script's own error text.
        gen.setProcessChannelMode(QProcess::MergedChannels);
        gen.start(QStringLiteral("python3"), {QStringLiteral(QUILLORA_SOURCE_DIR "/scripts/stage-assets/generate.py"),
                                              QStringLiteral("--module"), out.path()});
        // Waits up to ten minutes. A python3 that cannot be started fails here as well.
        QVERIFY(gen.waitForFinished(600000));
        QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0, gen.readAll().constData());
        for (const QString& sub : {QStringLiteral("ui/robot"), QStringLiteral("ui/set"), QStringLiteral("ibl")}) {
            QStringList committed, written;
            QDirIterator a(ModuleDir + sub, QDir::Files, QDirIterator::Subdirectories);
            // ModuleDir ends in a slash and the temporary path does not, which is why one side
            // cuts at the size and the other at the size plus one. Both then hold paths such as
            // "ui/robot/Robot.qml" that can be compared directly.
            while (a.hasNext())
                committed.append(a.next().mid(ModuleDir.size()));
            QDirIterator b(out.path() + QLatin1Char('/') + sub, QDir::Files, QDirIterator::Subdirectories);
            while (b.hasNext())
                written.append(b.next().mid(out.path().size() + 1));
            // A directory iterator promises no order, so both lists are sorted. Comparing them
            // whole finds a file that the generator no longer writes as well as one that was not
            // committed, before any content is read.
            committed.sort();
            written.sort();
            QCOMPARE(written, committed);
            for (const QString& file : committed) {
                QFile x(ModuleDir + file), y(out.path() + QLatin1Char('/') + file);
                QVERIFY(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
                QVERIFY2(x.readAll() == y.readAll(),
                         qPrintable(file + QStringLiteral(" differs from what the generator writes")));
            }
        }
        // The module's assets folder holds files of its own beside the generator's pictures.
        QDirIterator drawn(out.path() + QStringLiteral("/assets"), QDir::Files);
        int pictures = 0;
        while (drawn.hasNext()) {
            const QString written = drawn.next();
            const QString file = written.mid(out.path().size() + 1);
            QFile x(ModuleDir + file), y(written);
            QVERIFY2(x.open(QIODevice::ReadOnly), qPrintable(file + QStringLiteral(" is not committed")));
            QVERIFY(y.open(QIODevice::ReadOnly));
            QVERIFY2(x.readAll() == y.readAll(),
                     qPrintable(file + QStringLiteral(" differs from what the generator writes")));
            ++pictures;
        }
        QVERIFY(pictures > 0);
    }

    void cleanupTestCase()
    {
        // The stage's item sits in the view's item tree, so it is destroyed before the window it
        // is shown in.
        m_stage.reset();
        m_view.reset();
    }

private:
    using Pose = QHash<QObject*, std::pair<QVector3D, QQuaternion>>;

    void disableClips()
    {
        // With all clips off, the nodes can be read at rest, and a clip that is enabled next is
        // the only one that writes to them.
        for (QObject* clip : clipsOf(m_robot.get()))
            clip->setProperty("enabled", false);
    }

    // The rig's 39 body nodes (every target of the body clips) as `clip` alone shows them at
    // `frame`; an empty name samples the nodes as they stand.
    Pose sample(const QString& name, double frame)
    {
        // Collected from all body clips and not just from `name`, so that an empty name can return
        // the whole body at rest. The accessory clip's targets stay out, which makes the result
        // for "Tummy Idle" empty.
        QList<QObject*> nodes;
        for (QObject* clip : clipsOf(m_robot.get())) {
            QQmlListReference groups(clip, "keyframeGroups");
            for (qsizetype g = 0; g < groups.count(); ++g) {
                QObject* target = groups.at(g)->property("target").value<QObject*>();
                if (clip->objectName() != QLatin1String("Tummy Idle") && !nodes.contains(target))
                    nodes.append(target);
            }
        }
        // Comes before the wanted clip is enabled, because a clip left on by an earlier call could
        // write the same properties. The sampled clip stays enabled after the return, so callers
        // that need the rest state call disableClips() or sample again with an empty name.
        disableClips();
        QSet<QObject*> driven;
        for (QObject* clip : clipsOf(m_robot.get())) {
            if (clip->objectName() != name)
                continue;
            clip->setProperty("enabled", true);
            clip->setProperty("currentFrame", frame);
            QQmlListReference groups(clip, "keyframeGroups");
            for (qsizetype g = 0; g < groups.count(); ++g)
                driven.insert(groups.at(g)->property("target").value<QObject*>());
        }
        Pose pose;
        // Only nodes that the clip drives are returned, since the others would show their rest
        // values and not a pose of the clip. For each, position and rotation are both stored, even
        // if the clip moves just one of them. An unknown clip name drives nothing and gives an
        // empty pose.
        for (QObject* n : nodes)
            if (name.isEmpty() || driven.contains(n))
                pose.insert(n,
                            {n->property("position").value<QVector3D>(), n->property("rotation").value<QQuaternion>()});
        return pose;
    }

    // Declared first, so it is destroyed last: the view and all objects made from QML depend on
    // the engine while they exist.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<QObject> m_stage;
    std::unique_ptr<QObject> m_robot;
    std::unique_ptr<QObject> m_desk;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated
// meta-object code has to be included below it, at the end of this file.
QTEST_MAIN(StageScene)
#include "stage_scene_test.moc"
