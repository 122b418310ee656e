#!/usr/bin/python3
"""The benchmarks' 6000x4000 photo (gradient, blurred noise and a fractal):
bench_photo.py OUT.jpg [OUT.ppm]."""
import sys

from PIL import Image

w, h = 6000, 4000
noise = Image.effect_noise((w // 8, h // 8), 64).resize((w, h), Image.BICUBIC)
ramp = Image.linear_gradient('L').resize((w, h))
fractal = Image.effect_mandelbrot((w, h), (-2, -1.2, 1, 1.2), 60)
picture = Image.merge('RGB', (ramp, noise, fractal))
picture.save(sys.argv[1], quality=90)
if len(sys.argv) > 2:
    picture.save(sys.argv[2])
