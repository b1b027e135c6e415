"""Writes a tiny CTC phoneme acoustic model for the vocabulary engine's tests.

usage: make_acoustic_model.py OUTPUT.onnx VOCAB_SIZE [STEP]

Input "waveform" f32 [1, 120000]; output "logits" f32 [1, 375, VOCAB_SIZE]. Each frame covers 320
samples; its logits peak at the token k whose centre STEP * k (STEP 0.1 unless given) is nearest
the frame's mean sample, so a test chooses the token of every frame by writing the constant
STEP * k over its samples (silence gives token 0, the padding token). A STEP that keeps every
centre below 1 lets the audio pass through a 16-bit sound file.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

FRAMES = 375
HOP = 320


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def main():
    path, vocab_size = sys.argv[1], int(sys.argv[2])
    step = float(sys.argv[3]) if len(sys.argv) > 3 else 0.1
    centres = (np.arange(vocab_size, dtype=np.float32) * step).reshape(1, 1, vocab_size)
    nodes = [
        const("shape", np.array([1, FRAMES, HOP], dtype=np.int64)),
        helper.make_node("Reshape", ["waveform", "shape"], ["framed"]),
        helper.make_node("ReduceMean", ["framed"], ["means"], axes=[2], keepdims=1),
        const("centres", centres),
        helper.make_node("Sub", ["means", "centres"], ["offsets"]),
        helper.make_node("Mul", ["offsets", "offsets"], ["squares"]),
        # Neighbouring tokens are as far apart in logits whatever the step.
        const("scale", np.array(-4.0 / (step * step), dtype=np.float32)),
        helper.make_node("Mul", ["squares", "scale"], ["logits"]),
    ]
    graph = helper.make_graph(
        nodes, "acoustic",
        [helper.make_tensor_value_info("waveform", TensorProto.FLOAT, [1, 120000])],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, FRAMES, vocab_size])])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    onnx.save(model, path)


if __name__ == "__main__":
    main()
