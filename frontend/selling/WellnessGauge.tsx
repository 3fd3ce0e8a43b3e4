const RADIUS = 50;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

/** The dash offset that leaves score/100 of the ring painted. */
export function gaugeDashOffset(score: number): number {
  return CIRCUMFERENCE * (1 - score / 100);
}

export function WellnessGauge({ score = 85 }: { score?: number }) {
  return (
    <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 8 }}>
      <div style={{ position: 'relative', width: 120, height: 120 }}>
        <svg width={120} height={120} viewBox="0 0 120 120" aria-hidden="true">
          <defs>
            <linearGradient id="wellness-gradient" x1="0" y1="0" x2="1" y2="1">
              <stop offset="0%" stopColor="#2563B0" />
              <stop offset="100%" stopColor="#2AAE49" />
            </linearGradient>
          </defs>
          <circle cx={60} cy={60} r={RADIUS} fill="none" stroke="var(--glass-border)" strokeWidth={8} />
          <circle
            data-testid="wellness-arc"
            cx={60}
            cy={60}
            r={RADIUS}
            fill="none"
            stroke="url(#wellness-gradient)"
            strokeWidth={8}
            strokeLinecap="round"
            strokeDasharray={CIRCUMFERENCE}
            strokeDashoffset={gaugeDashOffset(score)}
            transform="rotate(-90 60 60)"
          />
        </svg>
        <div
          style={{
            position: 'absolute', inset: 0, display: 'flex', alignItems: 'center', justifyContent: 'center',
            fontSize: 26, fontWeight: 800, background: 'var(--brand-gradient)', WebkitBackgroundClip: 'text',
            backgroundClip: 'text', color: 'transparent',
          }}
        >
          {score}%
        </div>
      </div>
      <div className="summary-label">Overall Health Score</div>
    </div>
  );
}
