import logoUrl from '../assets/logo.png';

// Placeholder until the session-aware root screen lands.
export function RootScreen() {
  return (
    <main style={{ display: 'grid', placeItems: 'center', minHeight: '100vh', fontFamily: 'sans-serif' }}>
      <div style={{ textAlign: 'center' }}>
        <img src={logoUrl} alt="Kudiro" width={96} height={96} />
        <h1>Kudiro</h1>
        <p>Point of sale for shops that trade in naira.</p>
      </div>
    </main>
  );
}
